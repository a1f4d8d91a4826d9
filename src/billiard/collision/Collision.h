#pragma once

#include "common/math/SimpleMatrix3D.h"
#include "common/math/Vector2D.h"

namespace billiard {

class BallData;

// What the segment contact-time test derives from a segment's two ends alone. The table's
// cushions keep these from when the geometry is first used (TableCushions), so the test does not
// redo them on every call; `of` is the one place they are computed, so both give the same doubles.
struct SegmentConstants {
    double dx = 0, dy = 0;  // end - start, held as 32-bit integers
    double len = 0;         // round(sqrt(dx * dx + dy * dy), 8)
    double nx = 0, ny = 0;  // the unit normal (-dy / len, dx / len)

    static SegmentConstants of(const common::Vector2D& pStart, const common::Vector2D& pEnd);
};

// Friction and single contacts. Every formula is evaluated in the written order with rounding
// only at the marked points: both clients of a match must compute the same bits.
class Collision {
  public:
    static constexpr double GUIDE_BALL_ANGLE_CONST = 0.12;
    static constexpr double SLID_FORCE = 0.5;
    static constexpr double ROLL_FORCE = 0.025;
    static constexpr double TURN_I = 2.5;
    static constexpr double ROLL_PARENT = 0.2857142857142857;
    static constexpr double MASS = 980;
    static constexpr double BL_COLLISION = 0.2;
    static constexpr double BB_COLLISION = 0.14;
    static constexpr double MIN = 1e-11;

    static void updateVelocity(BallData& ball, double time, bool force = false);
    static void updateVelocityInPocket(common::Vector2D& velo, common::Vector3D& w, double radius,
                                       double time);
    static void ballBallCollision(BallData& ball1, BallData& ball2);
    static void ballLineCollision(BallData& ball, double angle);
    // The same bounce with c = Math2::cos(-angle) and s = Math2::sin(-angle) already taken.
    static void ballLineCollisionTurned(BallData& ball, double c, double s);
    // Time until first touch within `time`, +infinity (or NaN) for none.
    static double ballPointCollisionTime(const BallData& ball, const common::Vector2D& p, double time);
    static double ballLineCollisionTime(const BallData& ball, const common::Vector2D& pStart,
                                        const common::Vector2D& pEnd, double time);
    // The same test with the segment's constants already derived.
    static double ballLineCollisionTime(const BallData& ball, const common::Vector2D& pStart,
                                        const SegmentConstants& seg, double time);
    static double getAngle(double x, double y);
};

}  // namespace billiard
