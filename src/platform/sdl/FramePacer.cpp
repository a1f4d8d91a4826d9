#include "platform/sdl/FramePacer.h"

#include <cmath>

namespace platform {

int64_t FramePacer::delayMs(int64_t now) {
    if (_periodMs <= 0) return 0;
    const double t = static_cast<double>(now);
    if (_next < 0 || t > _next + _periodMs) {
        // First frame, or more than a frame late: start over from now.
        _next = t + _periodMs;
        return 0;
    }
    double wait = _next - t;
    _next += _periodMs;
    return wait > 0 ? static_cast<int64_t>(std::floor(wait)) : 0;
}

}  // namespace platform
