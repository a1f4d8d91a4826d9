#include "billiard/view/fui/scene/UiTrickGame.h"

#include <algorithm>

#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/HorizontalLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;
using scenelayout::anchor;
using scenelayout::row;

namespace {
// Phones: the panel reaches down to the table's top rail, so the tools lie in the band between the
// bottom rail and the banner, centred across it. The design y of an object's top there.
double belowTable(platform::DisplayObject& o) {
    const double s = scenelayout::scale() > 0 ? scenelayout::scale() : 1;
    platform::UIControl::validateTree(o);
    const double bannerTop = ScreenUtils::realScreenHeight() - scenelayout::phoneBannerHeight();
    const double h = o.getBounds(&o).height * o.scaleY();
    return (AbstractUiGame::tablePictureBounds().bottom() + bannerTop - h) / 2 / s;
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
    // On phones the side bars start below the panel.
    if (_mobile && !ScreenUtils::isPad()) setCueBarsTop(150);
}

void UiTrickGame::placePanel(std::shared_ptr<TrickGameInfoComp> panel) {
    if (_trickGameInfo && _trickGameInfo->parent()) _trickGameInfo->removeFromParent();
    _trickGameInfo = std::move(panel);
    if (!_trickGameInfo) return;
    const bool pad = ScreenUtils::isPad();
    _trickGameInfo->setScale(static_cast<float>(scenelayout::scale() * (pad ? 1.0 : 1.0)));
    _trickGameInfo->setLayoutData(anchor({}, 0, {}, {}, 0));
    _centerLg->addChild(_trickGameInfo);
}

void UiTrickGame::buildAims(const Env& env) {
    placeAimTools(env.aims, 12, ScreenUtils::isPad() ? 120 : 104);
    // Where the table reaches higher the tools rise to end above its top rail.
    if (ScreenUtils::isPad() && _aimTools) {
        platform::UIControl::validateTree(*_aimTools);
        _aimTools->setY(static_cast<float>(aboveTable(*_aimTools, 120) * scenelayout::scale()));
    } else if (_mobile && _aimTools) {
        _aimTools->setY(static_cast<float>(belowTable(*_aimTools) * scenelayout::scale()));
    }
}

void UiTrickGame::buildPowAndAngle() {
    const bool pad = ScreenUtils::isPad();
    // Left of the panel on pads and the PC, under it on phones; on the 4:3 pad the left side bar
    // runs down the screen's edge there, and the group starts past it.
    const double left = std::max(12.0, leftBarEnd() + BAR_GAP);
    placePowAndAngle(pad ? 0.85 : 0.46, pad ? anchor(left, 6) : anchor({}, 98, {}, {}, 0));
    if (pad && _mobile) shrinkBesidePanel(*_cuePowAndAngleCtr, left);
    // The phone's group follows the aim tools in the band under the table.
    if (!pad && _mobile && _cuePowAndAngleCtr) {
        const double s = scenelayout::scale() > 0 ? scenelayout::scale() : 1;
        double x = left;
        if (_aimTools) {
            platform::UIControl::validateTree(*_aimTools);
            x = (_aimTools->x() + _aimTools->getBounds(_aimTools.get()).width * _aimTools->scaleX()) / s +
                BAR_GAP;
        }
        _cuePowAndAngleCtr->setLayoutData(anchor(x, belowTable(*_cuePowAndAngleCtr)));
    }
}

// The 4:3 pad's side bars leave less room beside the panel: a group moved past a bar shrinks as
// far as needed to end short of the panel.
void UiTrickGame::shrinkBesidePanel(platform::DisplayObject& group, double edge) {
    if (!_trickGameInfo) return;
    const double s = scenelayout::scale();
    platform::UIControl::validateTree(group);
    platform::UIControl::validateTree(*_trickGameInfo);
    const double besidePanel = (centerColumn().width - _trickGameInfo->getBounds(_centerLg.get()).width) / 2;
    const double room = besidePanel - (edge + BAR_GAP / 2) * s;
    const double w = group.getBounds(_centerLg.get()).width;
    if (room > 0 && w > room) group.setScale(static_cast<float>(group.scaleX() * room / w));
}

void UiTrickGame::buildOptionButtons() {
    const bool pad = ScreenUtils::isPad();
    const float k = makeOptionButtons();
    if (!_mobile) {
        makeChoiceCueBt();
        _choiceCueBt->setScale(k);
        _optionButtonsGroup = row(6);
        _optionButtonsGroup->addChild(_choiceCueBt);
        _optionButtonsGroup->setLayoutData(anchor({}, {}, 10, 3));
    } else if (pad) {
        // Short of the right side bar, where it runs down the screen's edge (the 4:3 pad).
        _optionButtonsGroup = row(6);
        _optionButtonsGroup->setLayoutData(anchor({}, 8, std::max(12.0, rightBarEnd() + BAR_GAP)));
    } else {
        _optionButtonsGroup = row(2);
        _optionButtonsGroup->setLayoutData(anchor({}, 98, 8));
    }
    _optionButtonsGroup->addChild(_muteBt);
    _optionButtonsGroup->addChild(_feedbackBt);
    _optionButtonsGroup->addChild(_closeBt);
    _optionButtonsGroup->setName("optionButtonsGroup");
    _centerLg->addChild(_optionButtonsGroup);
    if (pad && _mobile) shrinkBesidePanel(*_optionButtonsGroup, std::max(12.0, rightBarEnd() + BAR_GAP));
    // On phones at the band's right end under the table, short of the right side bar.
    if (!pad && _mobile) {
        _optionButtonsGroup->setLayoutData(
            anchor({}, belowTable(*_optionButtonsGroup), std::max(8.0, rightBarEnd() + BAR_GAP)));
    }
}

}  // namespace billiard
