/*
 * Measures the average frame rate of a stage over a set number of one-second ticks and announces
 * the end with COMPLETE. start hooks a timer and a frame listener, onFrame adds up the rate of
 * each frame, and finish unhooks both and stores the average. A meter runs once: after it has
 * ended, start and stop do nothing.
 */
#include "common/utils/FpsUtils.h"

#include "platform/core/Clock.h"
#include "platform/display/DisplayEvent.h"

namespace common {

FpsUtils::FpsUtils(std::shared_ptr<platform::DisplayObject> stage, platform::TimerService& timers,
                   uint32_t timeCount)
    : _stage(stage), _timers(timers), _timeCount(timeCount > 0 ? timeCount : 5) {}

// Both callbacks capture this, so they must be gone before the object is.
FpsUtils::~FpsUtils() {
    detach();
}

void FpsUtils::start() {
    if (_running || _ended) return;
    auto stage = _stage.lock();
    if (!stage) {
        _ended = true;
        dispatchEvent(Event(COMPLETE));
        return;
    }
    _running = true;
    _lastTime = _timers.clock().nowMs();
    _timer = _timers.setInterval(
        1000,
        [this] {
            if (++_ticks >= _timeCount) finish();
        },
        static_cast<int>(_timeCount));
    _frameListener = stage->addEventListener(platform::DisplayEvent::ENTER_FRAME,
                                             [this](platform::DisplayEvent&) { onFrame(); });
}

void FpsUtils::stop() {
    if (_ended) return;
    finish();
}

void FpsUtils::onFrame() {
    const int64_t now = _timers.clock().nowMs();
    const int64_t interval = now - _lastTime;
    if (interval <= 0) return;  // no time has passed: 1000 / 0 is no rate
    // Averages rates, not times: frames of 10 and 30 ms give (100 + 33.3) / 2 = 66.7.
    _sum += 1000.0 / static_cast<double>(interval);
    ++_frames;
    _lastTime = now;
}

void FpsUtils::detach() {
    if (_timer) _timers.cancel(_timer);
    _timer = 0;
    if (_frameListener) {
        if (auto stage = _stage.lock()) stage->removeEventListener(_frameListener);
    }
    _frameListener = 0;
    _stage.reset();
}

void FpsUtils::finish() {
    // A listener may drop its last reference to the meter; keep it alive through the dispatch.
    std::shared_ptr<FpsUtils> keep = weak_from_this().lock();
    // Hooks are released and the result is stored before the dispatch, so listeners see the final
    // state.
    detach();
    _running = false;
    _ended = true;
    _avgFps = _sum / static_cast<double>(_frames);
    dispatchEvent(Event(COMPLETE));
}

}  // namespace common
