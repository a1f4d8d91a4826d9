/*
 * Builds the two cue sticks at the rest places for the device and links each to the other so that
 * they can trade depth in this container. Resetting and clearing act on both.
 */
#include "billiard/view/fui/comp/game/CuesView.h"

#include <numbers>

#include "common/utils/ScreenUtils.h"

namespace billiard {

const std::map<std::string, CuesView::RestPlaces>& CuesView::_CUE_INIT_POSITION() {
    static const std::map<std::string, RestPlaces> places{
        {"pad", {{344, 398, 0}, {344, 398, std::numbers::pi}}},
        {"phone", {{680, 419, 0}, {680, -44, 0}}},
    };
    return places;
}

const CuesView::RestPlaces& CuesView::restPlaces(bool isPad) {
    return _CUE_INIT_POSITION().at(isPad ? "pad" : "phone");
}

CuesView::CuesView(CueSiteComp::Env env) {
    const RestPlaces& rest = restPlaces(common::ScreenUtils::isPad());
    // Each stick gets its own copy of env, so both share whatever clock and timers it points to.
    _seat1 = std::make_shared<CueSiteComp>(rest.seat1.x, rest.seat1.y, rest.seat1.rotation, env);
    _seat2 = std::make_shared<CueSiteComp>(rest.seat2.x, rest.seat2.y, rest.seat2.rotation, env);
    _seat1->setName("seat1CueView");
    _seat2->setName("seat2CueView");
    _seat1->setOtherCueSiteComp(_seat2.get());
    _seat2->setOtherCueSiteComp(_seat1.get());
    addChild(_seat1);
    addChild(_seat2);
}

// The sticks are shared and may outlive this view, so their raw pointers to each other are
// cleared.
CuesView::~CuesView() {
    _seat1->setOtherCueSiteComp(nullptr);
    _seat2->setOtherCueSiteComp(nullptr);
}

void CuesView::resetCues() {
    _seat1->resetCue();
    _seat2->resetCue();
}

void CuesView::clearCues() {
    _seat1->clearCue();
    _seat2->clearCue();
}

}  // namespace billiard
