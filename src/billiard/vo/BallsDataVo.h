#pragma once

#include <cstdint>
#include <vector>

#include "billiard/ball/BallData.h"

namespace billiard {

// A rack ready to be installed as the table's ball set.
class BallsDataVo {
  public:
    std::uint32_t gameType = 0;
    std::uint32_t ballCount = 0;
    double setSpace = 0;
    double radiusSqrt3 = 0;
    std::vector<BallPtr> balls;
    BallPtr guideBall;
};

}  // namespace billiard
