#pragma once

#include <cstdint>

namespace platform {

// Keeps frames at the display rate when the swap does not wait for the display (no vsync, the
// offscreen driver): says how long to sleep before the next frame. A frame that ran late starts
// the schedule again instead of rushing to catch up.
class FramePacer {
  public:
    explicit FramePacer(double fps = 60) { setFps(fps); }
    void setFps(double fps) { _periodMs = fps > 0 ? 1000.0 / fps : 0; }
    double periodMs() const { return _periodMs; }
    // Milliseconds to wait at time nowMs before presenting the next frame.
    int64_t delayMs(int64_t nowMs);
    void reset() { _next = -1; }

  private:
    double _periodMs = 0;
    double _next = -1;
};

}  // namespace platform
