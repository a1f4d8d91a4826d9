#pragma once

#include <cstdint>
#include <memory>

#include "common/event/EventDispatcher.h"
#include "platform/core/Timers.h"
#include "platform/display/DisplayObject.h"

namespace common {

// Measures the mean frame rate of a display stage over a few seconds and dispatches "complete"
// at the end. The result is the mean of the per-frame rates (1000 / ms since the previous frame),
// not frames over elapsed time: frames 10 ms and 30 ms apart give (100 + 33.33) / 2. A frame in
// the same millisecond as the previous one has no rate and is not counted.
//
// A meter runs once. It may be dropped from inside its own "complete" listener.
class FpsUtils : public EventDispatcher, public std::enable_shared_from_this<FpsUtils> {
  public:
    static constexpr const char* COMPLETE = "complete";

    // Counts the frames `stage` receives (null: none) for `timeCount` one-second ticks of
    // `timers` (0: 5); times are read from the timers' clock.
    FpsUtils(std::shared_ptr<platform::DisplayObject> stage, platform::TimerService& timers,
             uint32_t timeCount = 5);
    ~FpsUtils() override;

    // Without a stage: "complete" at once and avgFps stays -1.
    void start();
    // Ends the measurement now, as the last tick would; a meter that has ended is not affected.
    void stop();

    // -1 until the measurement ends; NaN when it ended before any frame was counted.
    double avgFps() const { return _avgFps; }
    uint32_t timeCount() const { return _timeCount; }
    uint32_t frameCount() const { return _frames; }
    bool running() const { return _running; }

  private:
    void onFrame();
    void finish();
    void detach();

    std::weak_ptr<platform::DisplayObject> _stage;
    platform::TimerService& _timers;
    uint32_t _timeCount;
    int64_t _lastTime = 0;
    double _sum = 0;
    uint32_t _frames = 0;
    double _avgFps = -1;
    platform::TimerId _timer = 0;
    uint32_t _ticks = 0;
    platform::DisplayObject::ListenerId _frameListener = 0;
    bool _running = false;
    bool _ended = false;
};

}  // namespace common
