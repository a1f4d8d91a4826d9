#pragma once

#include "platform/core/Clock.h"

namespace server {

// The servers keep wall time (milliseconds since 1970, UTC) for expiries, days and records; tests
// hand them a VirtualClock set to a date instead.
class SystemWallClock final : public platform::Clock {
  public:
    int64_t nowMs() const override;
};

}  // namespace server
