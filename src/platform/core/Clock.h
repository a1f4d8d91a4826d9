#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since the program started. The real clock reads a steady clock; tests install a
// VirtualClock and move time by hand.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0;
};

class SteadyClock final : public Clock {
  public:
    SteadyClock();
    int64_t nowMs() const override;

  private:
    int64_t _startNs;
};

class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(int64_t startMs = 0) : _now(startMs) {}
    int64_t nowMs() const override { return _now; }
    void set(int64_t ms) { _now = ms; }
    void advance(int64_t ms) { _now += ms; }

  private:
    int64_t _now;
};

}  // namespace platform
