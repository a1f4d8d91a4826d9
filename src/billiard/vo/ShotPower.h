#pragma once

#include <cstdint>

namespace billiard {

// A shot record without a chosen power (0 or less) is sent, struck and re-simulated at this one,
// so the shooter, the opponent and every replay play the same stroke.
inline constexpr std::int32_t DEFAULT_SHOT_POWER = 30;

constexpr std::int32_t playedPower(std::int32_t power) {
    return power <= 0 ? DEFAULT_SHOT_POWER : power;
}

}  // namespace billiard
