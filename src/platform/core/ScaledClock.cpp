#include "platform/core/ScaledClock.h"

#include <cmath>
#include <cstdlib>

namespace platform {

ScaledClock::ScaledClock(double factor, std::shared_ptr<const Clock> base)
    : _base(base ? std::move(base) : std::make_shared<SteadyClock>()),
      _factor(std::isfinite(factor) && factor > 0 ? factor : 1.0),
      _startMs(_base->nowMs()) {}

int64_t ScaledClock::nowMs() const {
    // Scaled from the start, not summed step by step, so no rounding drift builds up.
    return static_cast<int64_t>(std::floor(static_cast<double>(_base->nowMs() - _startMs) * _factor));
}

bool ScaledClock::parseFactor(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!end || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 1000) return false;
    out = v;
    return true;
}

}  // namespace platform
