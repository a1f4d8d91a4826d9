#include "billiard/view/fui/scene/UiTimeModeGame.h"

#include <cmath>

#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/HorizontalLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;
using scenelayout::anchor;
using scenelayout::row;

UiTimeModeGame::UiTimeModeGame() : UiTimeModeGame(Env{}) {}

UiTimeModeGame::UiTimeModeGame(Env env) : AbstractUiGame(env.base) {
    setName("uiTimeModeGame");
    const bool pad = ScreenUtils::isPad();
    _timeModeVal = std::make_shared<TimeModeTopComp>();
    _timeModeVal->setGap(pad ? 50 : 10);
    _timeModeVal->setLayoutData(FUIUtils::genAnchorLayoutOtherData(0, 0));
    _rootLg->addChild(_timeModeVal);

    // Only the golden tool of the aim tools is placed.
    placeAimTools(env.aims, pad ? 163 : 82, pad ? 75 : 43);

    buildPowAndAngle();
    buildOptionButtons();
    if (_mobile) setCueBarsTop(35);
    // A 4:3 pad has no room for both under the top bar and above the banner: its bars rise into
    // the top bar's ends, which lie beneath them (the bar's boxes stay in the middle, clear).
    const auto bars = _mobile && _cueCtr1 ? _cueCtr1->barView().layoutData() : nullptr;
    if (bars && !std::isnan(bars->top) && bars->top < _timeModeVal->height()) {
        _rootLg->setChildIndex(_timeModeVal.get(), _rootLg->getChildIndex(_cuesRootCtr.get()));
    }
}

void UiTimeModeGame::buildPowAndAngle() {
    const bool pad = ScreenUtils::isPad();
    placePowAndAngle(pad ? 0.85 : 0.46, anchor({}, pad ? 78 : 58, {}, {}, 0));
    // The table reaches higher than the group: it is drawn smaller to end above the top rail.
    if (pad) shrinkAboveTable(*_cuePowAndAngleCtr, 78);
}

void UiTimeModeGame::buildOptionButtons() {
    const double s = scenelayout::scale();
    const bool pad = ScreenUtils::isPad();
    makeOptionButtons();
    if (!_mobile) {
        _optionButtonsGroup = row(5);
        _optionButtonsGroup->setLayoutData(anchor({}, {}, 15, 0));
        // The cue choice at a fixed place of the centre column.
        makeChoiceCueBt();
        _choiceCueBt->setPosition(290, 60);
        _centerLg->addChild(_choiceCueBt);
    } else {
        // The pads' buttons are drawn to their edges: a row of them must not overlap.
        _optionButtonsGroup = row(pad ? 2 : -6);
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
