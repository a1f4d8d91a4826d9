#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Clock.h"

namespace platform {

// A clock that runs `factor` times as fast as another one (a steady clock unless one is given),
// from 0 at construction. Test runs of whole online matches use it (`--time-scale`) so that turn
// clocks, keep-alives and waits pass in a fraction of the real time; a factor that is not a
// positive finite number counts as 1.
class ScaledClock final : public Clock {
  public:
    explicit ScaledClock(double factor, std::shared_ptr<const Clock> base = nullptr);
    int64_t nowMs() const override;
    double factor() const { return _factor; }

    // The factor a command line's text gives, or none for a text that is not a number in
    // (0, 1000].
    static bool parseFactor(const char* text, double& out);

  private:
    std::shared_ptr<const Clock> _base;
    double _factor;
    int64_t _startMs;
};

}  // namespace platform
