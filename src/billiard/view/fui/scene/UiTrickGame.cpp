#include "billiard/view/fui/scene/UiTrickGame.h"

#include "billiard/view/fui/AbstractOptionsButton.h"
#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/HorizontalLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;

namespace {

using scenelayout::anchor;
using scenelayout::row;

double scaleFactor() {
    return ScreenUtils::gpu2dScaleFactor();
}

}  // namespace

UiTrickGame::UiTrickGame() : UiTrickGame(Env{}) {}

UiTrickGame::UiTrickGame(Env env) : UiTrickGame(env, std::make_shared<TrickGameInfoComp>(env.typeName)) {}

UiTrickGame::UiTrickGame(Env env, std::shared_ptr<TrickGameInfoComp> panel) : AbstractUiGame(env.base) {
    setName("uiTrickGame");
    placePanel(std::move(panel));
    buildAims(env);
    buildPowAndAngle();
    buildOptionButtons();
    if (_mobile && !ScreenUtils::isPad()) {
        // On phones the side bars start below the panel.
        for (auto* bar : {_cueCtr1.get(), _cueCtr2.get()}) {
            if (!bar) continue;
            auto data =
                bar->barView().layoutData() ? *bar->barView().layoutData() : platform::AnchorLayoutData{};
            data.top = static_cast<float>(150 * scaleFactor());
            bar->barView().setLayoutData(std::make_shared<platform::AnchorLayoutData>(data));
        }
    }
}

void UiTrickGame::placePanel(std::shared_ptr<TrickGameInfoComp> panel) {
    if (_trickGameInfo && _trickGameInfo->parent()) _trickGameInfo->removeFromParent();
    _trickGameInfo = std::move(panel);
    if (!_trickGameInfo) return;
    const bool pad = ScreenUtils::isPad();
    _trickGameInfo->setScale(static_cast<float>(scaleFactor() * (pad ? 1.0 : 1.0)));
    _trickGameInfo->setLayoutData(anchor({}, 0, {}, {}, 0));
    _centerLg->addChild(_trickGameInfo);
}

void UiTrickGame::buildAims(const Env& env) {
    const double s = scaleFactor();
    const bool pad = ScreenUtils::isPad();
    _aimTools =
        std::make_shared<Aims>((pad ? 0.85 : 0.78) * s, env.aims ? *env.aims : Aims::Services::game());
    _aimTools->setName("aimTools");
    _aimTools->setPosition(static_cast<float>(12 * s), static_cast<float>((pad ? 120 : 104) * s));
    _centerLg->addChild(_aimTools);
}

void UiTrickGame::buildPowAndAngle() {
    const double s = scaleFactor();
    const bool pad = ScreenUtils::isPad();
    _angleView = makeAngleView();
    _powView = makePowView();
    _cuePowAndAngleCtr = row(2);
    _cuePowAndAngleCtr->setName("cuePowAndAngleCtr");
    _angleView->setScale(1.05f);
    _cuePowAndAngleCtr->addChild(_angleView);
    _cuePowAndAngleCtr->addChild(_powView);
    _cuePowAndAngleCtr->setScale(static_cast<float>((pad ? 0.85 : 0.46) * s));
    // Left of the panel on pads and the PC, under it on phones.
    if (pad)
        _cuePowAndAngleCtr->setLayoutData(anchor(12, 6));
    else
        _cuePowAndAngleCtr->setLayoutData(anchor({}, 98, {}, {}, 0));
    _centerLg->addChild(_cuePowAndAngleCtr);
}

void UiTrickGame::buildOptionButtons() {
    const double s = scaleFactor();
    const bool pad = ScreenUtils::isPad();
    const float k = static_cast<float>(pad ? s : 1.1 * s);
    _muteBt = std::make_shared<MuteButton>();
    _feedbackBt = std::make_shared<FeedbackButton>();
    _closeBt = std::make_shared<ExitButton>();
    _helpBt = std::make_shared<HelpButton>();  // built like the others; this scene shows none
    for (platform::DisplayObject* bt : {static_cast<platform::DisplayObject*>(_muteBt.get()),
                                        static_cast<platform::DisplayObject*>(_feedbackBt.get()),
                                        static_cast<platform::DisplayObject*>(_closeBt.get()),
                                        static_cast<platform::DisplayObject*>(_helpBt.get())})
        bt->setScale(k);
    if (!_mobile) {
        _choiceCueBt = std::make_shared<AbstractOptionsButton>("ChangeCue");
        _choiceCueBt->setName("choiceCueBt");
        _choiceCueBt->setScale(k);
        _optionButtonsGroup = row(6);
        _optionButtonsGroup->addChild(_choiceCueBt);
        _optionButtonsGroup->setLayoutData(anchor({}, {}, 10, 3));
    } else if (pad) {
        _optionButtonsGroup = row(6);
        _optionButtonsGroup->setLayoutData(anchor({}, 8, 12));
    } else {
        _optionButtonsGroup = row(2);
        _optionButtonsGroup->setLayoutData(anchor({}, 98, 8));
    }
    _optionButtonsGroup->addChild(_muteBt);
    _optionButtonsGroup->addChild(_feedbackBt);
    _optionButtonsGroup->addChild(_closeBt);
    _optionButtonsGroup->setName("optionButtonsGroup");
    _centerLg->addChild(_optionButtonsGroup);
}

}  // namespace billiard
