/*
 * Stacks three star pictures and shows a state by switching the upper two on or off. The value is
 * fixed at construction and only identifies the star in its change event. A tap does not alter the
 * picture; whoever listens must call setVal.
 */
#include "billiard/view/fui/comp/common/RateStarComp.h"

#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "platform/display/Touch.h"
#include "platform/ui/UIControl.h"

namespace billiard {

using common::FUIUtils;

RateStarComp::RateStarComp(int value) : _value(value) {
    _empty = FUIUtils::genImage("iconStarEmpty0000");
    _half = FUIUtils::genImage("iconStarHalf0000");
    _full = FUIUtils::genImage("iconStarFull0000");
    // The empty star is always shown and takes the touches for the star.
    for (auto* img : {_half.get(), _full.get()}) img->setTouchable(false);
    addChild(_empty);
    addChild(_half);
    addChild(_full);
    setSize(_empty->width(), _empty->height());
    // Hides the half and full pictures, which nothing above has done yet.
    setVal(EMPTY);
    addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
        if (!touch || !common::Gpu2DUtils::checkMouseClick(*touch, this)) return;
        dispatchEventWith(platform::UIControl::CHANGE, false, _value);
    });
}

void RateStarComp::setVal(int state) {
    // Refused before anything is written, so state() and the pictures keep agreeing.
    if (state != EMPTY && state != HALF && state != FULL) return;
    _state = state;
    _half->setVisible(state == HALF);
    _full->setVisible(state == FULL);
}

}  // namespace billiard
