/*
 * Keeps a spin point without drawing it. The marker is stored in view units and divided by the
 * radius when read; points set by coordinates are first pulled back to the current reach and then
 * announced by an event.
 */
#include "billiard/view/fui/comp/game/NullAngleView.h"

#include <algorithm>
#include <cmath>

namespace billiard {

NullAngleView::NullAngleView() {
    setName("nullAngleView");
    setTouchable(false);
}

void NullAngleView::setCuePer(int per) {
    // A limit of 7 gives a reach of 0.7; values below 0 or above 10 end at 0 and 1.
    _reach = std::clamp(per / 10.0, 0.0, 1.0);
}

const common::Vector2D& NullAngleView::getValue() {
    // The caller gets a reference to this member, so the next call overwrites what an earlier
    // reference shows.
    _result = {_marker.x / RADIUS, _marker.y / RADIUS};
    return _result;
}

void NullAngleView::setValueWithXY(double px, double py) {
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    const double limit = RADIUS * _reach, len = std::hypot(px, py);
    if (len > limit) {
        // Scaling both parts by limit / len keeps the direction: at reach 0.5 the limit is 19, and
        // (38, 0) becomes (19, 0), read back as 0.5.
        px = len > 0 ? px * limit / len : 0;
        py = len > 0 ? py * limit / len : 0;
    }
    _marker = {px, py};
    dispatchEventWith(EVT_ANGLE_UPDATE);
}

void NullAngleView::updateAngleByTween(const common::Vector2D& val) {
    // Nothing is drawn, so the glide ends at once.
    if (std::isfinite(val.x) && std::isfinite(val.y)) _marker = {val.x * RADIUS, val.y * RADIUS};
}

}  // namespace billiard
