/*
 * Turns a clip's waitSp child with a repeating timer that is held only while the clip is set
 * visible.
 */
#include "common/component/WaitMc.h"

#include <numbers>

namespace common {

WaitMc::WaitMc(platform::DisplayContainerPtr sprite) : _sprite(std::move(sprite)) {
    _wait = _sprite ? _sprite->getChildByName("waitSp") : nullptr;
    if (_sprite && _sprite->visible()) setVisible(true);
}

WaitMc::~WaitMc() {
    TimerUtils::releaseTimer(_timer);
}

void WaitMc::setVisible(bool v) {
    if (_sprite) _sprite->setVisible(v);
    if (!_wait) return;
    // Releasing the old timer first keeps repeated calls with true from adding up to a faster
    // turn.
    TimerUtils::releaseTimer(_timer);
    _timer.reset();
    if (!v) return;
    platform::DisplayObject* w = _wait;
    _timer = TimerUtils::getTimerByCount(30, 0, [w](const std::vector<std::any>&) {
        // Radians: 3 degrees are about 0.052.
        w->setRotation(w->rotation() + 3 * std::numbers::pi_v<float> / 180);
    });
}

}  // namespace common
