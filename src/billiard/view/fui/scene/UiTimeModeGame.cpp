#include "billiard/view/fui/scene/UiTimeModeGame.h"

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

UiTimeModeGame::UiTimeModeGame() : UiTimeModeGame(Env{}) {}

UiTimeModeGame::UiTimeModeGame(Env env) : AbstractUiGame(env.base) {
    setName("uiTimeModeGame");
    const double s = scaleFactor();
    const bool pad = ScreenUtils::isPad();
    _timeModeVal = std::make_shared<TimeModeTopComp>();
    _timeModeVal->setGap(pad ? 50 : 10);
    _timeModeVal->setLayoutData(FUIUtils::genAnchorLayoutOtherData(0, 0));
    _rootLg->addChild(_timeModeVal);

    // Only the golden tool of the aim tools is placed.
    _aimTools =
        std::make_shared<Aims>((pad ? 0.85 : 0.78) * s, env.aims ? *env.aims : Aims::Services::game());
    _aimTools->setName("aimTools");
    _aimTools->setPosition(static_cast<float>((pad ? 163 : 82) * s), static_cast<float>((pad ? 75 : 43) * s));
    _centerLg->addChild(_aimTools);

    buildPowAndAngle();
    buildOptionButtons();
    if (_mobile) {
        for (auto* bar : {_cueCtr1.get(), _cueCtr2.get()}) {
            if (!bar) continue;
            auto data =
                bar->barView().layoutData() ? *bar->barView().layoutData() : platform::AnchorLayoutData{};
            data.top = static_cast<float>(35 * s);
            bar->barView().setLayoutData(std::make_shared<platform::AnchorLayoutData>(data));
        }
    }
}

void UiTimeModeGame::buildPowAndAngle() {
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
    _cuePowAndAngleCtr->setLayoutData(anchor({}, pad ? 78 : 58, {}, {}, 0));
    _centerLg->addChild(_cuePowAndAngleCtr);
}

void UiTimeModeGame::buildOptionButtons() {
    const double s = scaleFactor();
    const bool pad = ScreenUtils::isPad();
    const float k = static_cast<float>(pad ? s : 1.1 * s);
    _muteBt = std::make_shared<MuteButton>();
    _feedbackBt = std::make_shared<FeedbackButton>();
    _closeBt = std::make_shared<ExitButton>();
    _helpBt = std::make_shared<HelpButton>();  // built like the others; the scene places none
    for (platform::DisplayObject* bt : {static_cast<platform::DisplayObject*>(_muteBt.get()),
                                        static_cast<platform::DisplayObject*>(_feedbackBt.get()),
                                        static_cast<platform::DisplayObject*>(_closeBt.get()),
                                        static_cast<platform::DisplayObject*>(_helpBt.get())})
        bt->setScale(k);
    if (!_mobile) {
        _optionButtonsGroup = row(5);
        _optionButtonsGroup->setLayoutData(anchor({}, {}, 15, 0));
        // The cue choice at a fixed place of the centre column.
        _choiceCueBt = std::make_shared<AbstractOptionsButton>("ChangeCue");
        _choiceCueBt->setName("choiceCueBt");
        _choiceCueBt->setPosition(290, 60);
        _centerLg->addChild(_choiceCueBt);
    } else {
        _optionButtonsGroup = row(-6);
        _optionButtonsGroup->setWidth(static_cast<float>(170 * s));
        _optionButtonsGroup->setLayoutData(anchor({}, 45, pad ? 80 : 60));
    }
    _optionButtonsGroup->addChild(_muteBt);
    _optionButtonsGroup->addChild(_feedbackBt);
    _optionButtonsGroup->addChild(_closeBt);
    _optionButtonsGroup->setName("optionButtonsGroup");
    _centerLg->addChild(_optionButtonsGroup);
}

}  // namespace billiard
