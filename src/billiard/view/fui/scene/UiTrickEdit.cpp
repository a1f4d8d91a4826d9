#include "billiard/view/fui/scene/UiTrickEdit.h"

#include <algorithm>
#include <cmath>

#include "billiard/configs/S.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"

namespace billiard {

using common::ScreenUtils;

UiTrickGame::Env UiTrickEdit::withMoveBall(const Env& env) {
    UiTrickGame::Env game = env.game;
    if (!game.base.gameTop.makeTrickMoveBallComp) {
        TrickMoveBallComp::Env move = env.move;
        game.base.gameTop.makeTrickMoveBallComp = [move]() -> platform::DisplayObjectPtr {
            return std::make_shared<TrickMoveBallComp>(move);
        };
    }
    return game;
}

UiTrickEdit::UiTrickEdit() : UiTrickEdit(Env{}) {}

UiTrickEdit::UiTrickEdit(Env env)
    : UiTrickGame(withMoveBall(env), std::make_shared<TrickGameInfoComp>(env.game.typeName)) {
    setName("uiTrickEdit");
    _edit = std::make_shared<TrickGameEditComp>(env.game.typeName);
    placeEditPanel();
    setUpPlayPanel();

    _gameTop->initTrickEditMoveSpr();
    _moveBall = std::dynamic_pointer_cast<TrickMoveBallComp>(_gameTop->trickMoveBallComp());
    if (_moveBall) _moveBall->setStep(TrickEditProxy::START_MOVE_STEP);
    _proxies = std::make_unique<TrickEditTouchProxies>(_gameTop->trickEditCont(), env.proxies);
    showEditPanel(true);
}

UiTrickEdit::~UiTrickEdit() {
    if (_proxies) _proxies->releaseAll();
}

double UiTrickEdit::phoneTableTop() {
    return tablePictureBounds().y;
}

void UiTrickEdit::placeEditPanel() {
    double s = ScreenUtils::gpu2dScaleFactor();
    // The panel keeps inside the centre column.
    const double width = (_edit->sprite() ? _edit->sprite()->width() : 0) * s;
    const double column = centerColumn().width;
    if (column > 0 && width > column) s *= column / width;
    const double columnScale = s;
    const bool phone = _mobile && !ScreenUtils::isPad() && _edit->sprite();
    bool beside = false;
    if (phone) {
        // The phone's table stands turned, its far end just below the top: the panel is made
        // small enough to leave the whole table in sight and room beside it for the option
        // buttons, which move there.
        const double k = ScreenUtils::gpu2dScaleFactor();
        const double room = phoneTableTop() - TABLE_GAP * k;
        const double height = _edit->sprite()->height() * s;
        double f = room > 0 && height > room ? room / height : 1;
        if (_optionButtonsGroup) {
            platform::UIControl::validateTree(*_optionButtonsGroup);
            const double roomW = column - _optionButtonsGroup->width() - 2 * OPTION_GAP * k;
            const double panelW = _edit->sprite()->width() * s;
            if (roomW > 0 && panelW * f > roomW) f = roomW / panelW;
        }
        if (f < 1) {
            s *= f;
            beside = true;
        }
    }
    _edit->setScale(static_cast<float>(s));
    _edit->setLayoutData(beside ? scenelayout::anchor(0, 0) : scenelayout::anchor({}, 0, {}, {}, 0));
    _centerLg->addChild(_edit);
    // A test run keeps them where the panel's corner is at its full size, below the play panel.
    placeOptionButtons(columnScale);
    if (beside) placeOptionButtonsBeside(_edit->sprite()->width() * s, _edit->sprite()->height() * s);
    if (_mobile && !ScreenUtils::isPad() && _edit->sprite()) {
        // The side bars start below both panels: the play panel's place, or lower when the edit
        // panel reaches further down.
        const float top =
            static_cast<float>(_edit->sprite()->height() * s + BAR_GAP * ScreenUtils::gpu2dScaleFactor());
        for (auto* bar : {_cueCtr1.get(), _cueCtr2.get()}) {
            if (!bar) continue;
            auto data =
                bar->barView().layoutData() ? *bar->barView().layoutData() : platform::AnchorLayoutData{};
            data.top = std::isnan(data.top) ? top : std::max(data.top, top);
            bar->barView().setLayoutData(std::make_shared<platform::AnchorLayoutData>(data));
        }
    }
}

void UiTrickEdit::placeOptionButtons(double panelScale) {
    if (!_mobile || !_optionButtonsGroup || !_edit->sprite()) return;
    // On the touch editions the mute, feedback and exit buttons stand at the top, where the edit
    // panel lies: phones take them into the panel's free corner, pads below the panel.
    float top = 0;
    if (auto* corner = _edit->comps()->getDispCont("grpOptionButtons")) {
        top = static_cast<float>(corner->y() * panelScale);
    } else {
        top = static_cast<float>(_edit->sprite()->height() * panelScale +
                                 OPTION_GAP * ScreenUtils::gpu2dScaleFactor());
    }
    auto data =
        _optionButtonsGroup->layoutData() ? *_optionButtonsGroup->layoutData() : platform::AnchorLayoutData{};
    data.top = top;
    _optionButtonsGroup->setLayoutData(std::make_shared<platform::AnchorLayoutData>(data));
    // In front of the panel.
    if (_optionButtonsGroup->parent() == _centerLg.get()) {
        _centerLg->removeChild(_optionButtonsGroup.get());
        _centerLg->addChild(_optionButtonsGroup);
    }
}

void UiTrickEdit::placeOptionButtonsBeside(double panelWidth, double panelHeight) {
    if (!_optionButtonsGroup) return;
    _playOptionsPlace = _optionButtonsGroup->layoutData();
    // At the top right, in the room the smaller panel leaves, scaled down when it is too narrow.
    const double k = ScreenUtils::gpu2dScaleFactor();
    platform::UIControl::validateTree(*_optionButtonsGroup);
    const double w = _optionButtonsGroup->width(), h = _optionButtonsGroup->height();
    const double roomW = centerColumn().width - panelWidth - 2 * OPTION_GAP * k;
    const double roomH = panelHeight - OPTION_GAP * k;
    double f = 1;
    if (w > 0 && w > roomW && roomW > 0) f = std::min(f, roomW / w);
    if (h > 0 && h > roomH && roomH > 0) f = std::min(f, roomH / h);
    _optionButtonsGroup->setScale(static_cast<float>(_optionButtonsGroup->scaleX() * f));
    _editOptionsPlace = common::FUIUtils::genAnchorLayoutOtherData({}, OPTION_GAP * k / 2, OPTION_GAP * k);
    _optionButtonsGroup->setLayoutData(_editOptionsPlace);
}

void UiTrickEdit::setUpPlayPanel() {
    TrickGameInfoComp* play = playPanel();
    if (!play) return;
    play->setTitle("");
    if (auto* l = play->targetTxt()) l->setText("");
    if (auto* b = play->retryBt()) b->setLabel(S::btRty());
    setPlaySecondButtonInGame(false);
    play->setEditorControlsVisible(false);
    if (auto* cross = play->crossSpr()) {
        cross->xStep = TrickEditProxy::START_MOVE_STEP;
        cross->yStep = TrickEditProxy::START_MOVE_STEP;
        cross->setConfig(true, true);
    }
}

void UiTrickEdit::setPlaySecondButtonInGame(bool inGame) {
    if (auto* b = playSecondBt()) b->setLabel(inGame ? S::btDel() : S::btReedit());
}

void UiTrickEdit::showEditPanel(bool edit) {
    _edit->setVisible(edit);
    if (auto* play = playPanel()) play->setVisible(!edit);
    // Beside the small phone panel while editing; where the play panel wants them in a test run.
    // The spin selector and power gauge, which lay under the full-size panel, would stand over
    // the table's far end: nothing is aimed while editing, so they show in test runs only.
    if (_optionButtonsGroup && _editOptionsPlace) {
        _optionButtonsGroup->setLayoutData(edit ? _editOptionsPlace : _playOptionsPlace);
        if (_cuePowAndAngleCtr) _cuePowAndAngleCtr->setVisible(!edit);
    }
}

bool UiTrickEdit::editPanelShown() const {
    return _edit->visible();
}

void UiTrickEdit::setEditContVisible(bool visible) {
    if (const auto& cont = _gameTop->trickEditCont()) cont->setVisible(visible);
}

bool UiTrickEdit::editContVisible() const {
    const auto& cont = _gameTop->trickEditCont();
    return cont && cont->visible();
}

void UiTrickEdit::showMoveBallAt(double x, double y) {
    if (!_moveBall) return;
    _moveBall->placeAt(x, y);
    _gameTop->showTrickEditMoveSpr();
}

void UiTrickEdit::moveBallArrowsTo(double x, double y) {
    if (_moveBall) _moveBall->placeAt(x, y);
}

void UiTrickEdit::hideMoveBall() {
    if (_moveBall) _moveBall->dropPress();
    _gameTop->hideTrickEditMoveSpr();
}

bool UiTrickEdit::moveBallShown() const {
    return _moveBall && _moveBall->parent() != nullptr;
}

}  // namespace billiard
