/*
 * Hosts a CueStickMachine on one timer: the machine asks for an animation, and the timer's end
 * hands control back through its callbacks.
 */
#include "billiard/game/NullCueSiteComp.h"

#include <cmath>

namespace billiard {

NullCueSiteComp::NullCueSiteComp(platform::TimerService& timers, Notify notify)
    : _timers(timers), _machine(*this, timers, std::move(notify), {}) {}

NullCueSiteComp::~NullCueSiteComp() {
    _timers.cancel(_animation);
}

void NullCueSiteComp::clearCue() {
    _machine.resetCue();
    _cueType.clear();
}

void NullCueSiteComp::animate(double delaySec, double durationSec, std::function<void(double ratio)> frame,
                              std::function<void()> end) {
    stopAnimation();
    // The whole animation in one timer: its end value at the moment a drawn one would end.
    const auto ms = static_cast<std::int64_t>(std::llround((delaySec + durationSec) * 1000.0));
    // Each start or stop moves the generation on, so a callback from an earlier animation returns
    // without effect.
    const std::uint64_t generation = ++_generation;
    _animation = _timers.setTimeout(ms, [this, generation, frame = std::move(frame), end = std::move(end)] {
        if (generation != _generation) return;
        // Cleared before the callbacks run, because end may start another animation, whose id must
        // not be overwritten.
        _animation = 0;
        if (frame) frame(1);
        if (end) end();
    });
}

void NullCueSiteComp::stopAnimation() {
    ++_generation;
    _timers.cancel(_animation);
    _animation = 0;
}

}  // namespace billiard
