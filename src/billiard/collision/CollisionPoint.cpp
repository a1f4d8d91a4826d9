/*
 * Renders contacts as one-line text and derives a speed from the stored squared one; toString is
 * virtual, so a call through a base pointer gives the text of the contact's own kind.
 */
#include "billiard/collision/CollisionPoint.h"

#include <cmath>

#include "billiard/ball/BallData.h"
#include "common/math/NumberText.h"

namespace billiard {

namespace {
std::string num(double v) {
    return common::NumberText::format(v);
}
// A null ball prints as "null" instead of being dereferenced.
std::string ballText(const BallData* b) {
    return b ? std::to_string(b->number()) : std::string("null");
}
std::string pointText(const common::Vector2D& p) {
    return "(x=" + num(p.x) + ", y=" + num(p.y) + ")";
}
}  // namespace

// The root is taken on each call, so a speed2 of 25 gives 5 and a negative one gives NaN.
double CollisionPoint::dist() const {
    return std::sqrt(speed2);
}

std::string CollisionPoint::toString() const {
    return "{CollisionPoint ball:" + ballText(ball) + " time:" + num(time) +
           " pos:" + pointText(ballPosition) + "}";
}

// Prints ballA, which the constructor also stores as the base's ball.
std::string BBCollisionPoint::toString() const {
    return "{BBCollisionPoint ballA:" + ballText(ballA) + " ballB:" + ballText(ballB) + " time:" + num(time) +
           " pos:" + pointText(ballPosition) + "}";
}

std::string BLCollisionPoint::toString() const {
    return "{BLCollisionPoint ball:" + ballText(ball) + " angle:" + num(angle) + " time:" + num(time) +
           " pos:" + pointText(ballPosition) + " start:" + pointText(startP) + " end:" + pointText(endP) +
           "}";
}

std::string BPCollisionPoint::toString() const {
    // The parentheses are needed because + binds tighter than ?:. The entry is read through the
    // pointer now, so it must still exist.
    return "{BPCollisionPoint ball:" + ballText(ball) + " point:" + (point ? pointText(*point) : "null") +
           " time:" + num(time) + " pos:" + pointText(ballPosition) + "}";
}

std::string BPocketCollisionPoint::toString() const {
    return "{BPocketCollisionPoint ball:" + ballText(ball) +
           " point:" + (point ? pointText(*point) : "null") + " time:" + num(time) +
           " pos:" + pointText(ballPosition) + "}";
}

}  // namespace billiard
