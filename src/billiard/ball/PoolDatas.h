#pragma once

#include <cstdint>

namespace billiard {

// The simulation clock's steps. A table's balls, geometry and shot facts live in its TableWorld.
class PoolDatas {
  public:
    static constexpr std::uint32_t timerStep = 33;  // ms between simulation timer ticks
    static constexpr double timerMileSec = 0.033;   // one physics step, seconds
    static constexpr double timerHandSec = 0.33;    // coarse aim-prediction step of the touch editions
};

}  // namespace billiard
