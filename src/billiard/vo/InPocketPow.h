/*
 * Plain record whose distances, angle and final power start as NaN, so a value nobody has computed
 * cannot pass for a real zero.
 */
#pragma once

#include <cstdint>
#include <limits>

namespace billiard {

// A pot-power estimate of the computer opponent's geometry.
class InPocketPow {
  public:
    std::int32_t hitPow = 0;
    // Comparisons such as < or == with NaN are false, so test for an unset value with std::isnan.
    double guideFinalPow = std::numeric_limits<double>::quiet_NaN();
    double angle = std::numeric_limits<double>::quiet_NaN();
    double targetToPocketDist = std::numeric_limits<double>::quiet_NaN();
    double guideBallToTargetBallDist = std::numeric_limits<double>::quiet_NaN();
    bool targetBallInPocket = false;
    bool guideBallInPocket = false;
};

}  // namespace billiard
