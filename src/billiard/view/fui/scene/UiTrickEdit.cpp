#include "billiard/view/fui/scene/UiTrickEdit.h"

#include <algorithm>

#include "billiard/configs/S.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/fui/scene/SceneLayout.h"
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

void UiTrickEdit::placeEditPanel() {
    double s = ScreenUtils::gpu2dScaleFactor();
    // The panel keeps inside the centre column.
    const double width = (_edit->sprite() ? _edit->sprite()->width() : 0) * s;
    const double column = centerColumn().width;
    if (column > 0 && width > column) s *= column / width;
    _edit->setScale(static_cast<float>(s));
    _edit->setLayoutData(scenelayout::anchor({}, 0, {}, {}, 0));
    _centerLg->addChild(_edit);
    placeOptionButtons(s);
    if (_mobile && !ScreenUtils::isPad() && _edit->sprite()) {
        // The phone's edit panel is taller than the play panel: the side bars start below it.
        const float top =
            static_cast<float>(_edit->sprite()->height() * s + BAR_GAP * ScreenUtils::gpu2dScaleFactor());
        for (auto* bar : {_cueCtr1.get(), _cueCtr2.get()}) {
            if (!bar) continue;
            auto data =
                bar->barView().layoutData() ? *bar->barView().layoutData() : platform::AnchorLayoutData{};
            data.top = top;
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
