/*
 * Compares two balls exactly, so that a test can ask two simulations to agree to the last bit and
 * not just within a tolerance. The cheap checks of identity and status come first, then the motion
 * values, then the recorded collisions in order, and the first difference ends the comparison.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <iterator>

#include "billiard/ball/BallData.h"
#include "billiard/collision/CollisionPoint.h"

namespace collisiontests {

// Patterns tell 0.0 from -0.0, which == calls equal, and let a NaN match a NaN of the same
// pattern, which == never does.
inline std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Everything of a ball that the physics or the rules read, bit for bit.
inline bool sameState(const billiard::BallData& a, const billiard::BallData& b) {
    if (a.number() != b.number() || a.state() != b.state() || a.pocketPoint() != b.pocketPoint())
        return false;
    const double va[] = {a.positionX(),
                         a.positionY(),
                         a.last_positionX(),
                         a.last_positionY(),
                         a.velocityX(),
                         a.velocityY(),
                         a.wX(),
                         a.wY(),
                         a.wZ(),
                         a.pocketVelo()};
    // Must list the same getters in the same order as va: the loop pairs them by index and takes
    // its length from va alone.
    const double vb[] = {b.positionX(),
                         b.positionY(),
                         b.last_positionX(),
                         b.last_positionY(),
                         b.velocityX(),
                         b.velocityY(),
                         b.wX(),
                         b.wY(),
                         b.wZ(),
                         b.pocketVelo()};
    for (size_t i = 0; i < std::size(va); ++i)
        if (bits(va[i]) != bits(vb[i])) return false;
    const auto& ka = a.collisionPoints();
    const auto& kb = b.collisionPoints();
    if (ka.size() != kb.size()) return false;
    // The ball in a record is compared by number, because two copies of a set hold different
    // objects at different addresses.
    for (size_t i = 0; i < ka.size(); ++i)
        if (ka[i]->kind != kb[i]->kind || bits(ka[i]->time) != bits(kb[i]->time) ||
            bits(ka[i]->speed2) != bits(kb[i]->speed2) ||
            bits(ka[i]->ballPosition.x) != bits(kb[i]->ballPosition.x) ||
            bits(ka[i]->ballPosition.y) != bits(kb[i]->ballPosition.y) ||
            ka[i]->ball->number() != kb[i]->ball->number())
            return false;
    return true;
}

}  // namespace collisiontests
