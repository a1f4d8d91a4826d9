/*
 * Counts whole milliseconds since the SteadyClock was built; subtracting before dividing rounds
 * once, so 1,999,999 ns elapsed gives 1.
 */
#include "platform/core/Clock.h"

#include <chrono>

namespace platform {

namespace {
int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SteadyClock::SteadyClock() : _startNs(steadyNs()) {}

int64_t SteadyClock::nowMs() const {
    return (steadyNs() - _startNs) / 1000000;
}

}  // namespace platform
