#pragma once

#include "billiard/ball/BallData.h"
#include "common/math/Math2.h"
#include "common/math/SimpleMatrix3D.h"
#include "common/math/Vector2D.h"

namespace billiard {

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
    // updateVelocity's friction on a ball already known to be in play and moving; inline, as the
    // stepper runs it for every moving ball of every step.
    static void frictionStep(BallData& ball, double time);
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

[[gnu::always_inline]] inline void Collision::frictionStep(BallData& ball, double time) {
    const double R = ball.radius();
    double vx = ball.velocityX();
    double vy = ball.velocityY();
    double wx = ball.wX();
    double wy = ball.wY();
    double wz = ball.wZ();

    // sliding velocity of the contact point
    const double ux = -vx - wy * R;
    const double uy = -vy + wx * R;
    const double u2 = ux * ux + uy * uy;
    // Below 1e-17 the root is under 0.5e-8 and rounds to 0, as a rolling ball's does: such a ball
    // skips the root, the rounding and the division, which give 0 for both s and ts.
    double s = 0;
    double ts = 0;
    if (!(u2 < 1e-17)) {
        s = std::sqrt(u2);
        if (s != 0) s = common::Math2::round(s, 8);
        ts = (ROLL_PARENT * s) / 490;
    }
    const double s0 = std::sqrt(vx * vx + vy * vy);

    if (ts > MIN) {
        ts = common::Math2::round(ts, 8);
        const double t1 = ts < time ? ts : time;
        const double k = ((t1 * MASS) * SLID_FORCE) / s;
        const double dx = ux * k;
        const double dy = uy * k;
        vx = vx + dx;
        vy = vy + dy;
        wx = wx - (TURN_I * dy) / R;
        wy = wy + (TURN_I * dx) / R;
    }
    if (ts < time) {
        const double k = (24.5 * (time - ts)) / s0;
        double f = 1 - k;
        if (!(f > 0)) f = 0;
        vx = vx * f;
        vy = vy * f;
        wx = vy / R;
        wy = -vx / R;
    }
    if (wz != 0) {
        const double d = 196 * time;
        if (wz > 0) {
            wz = wz - d;
            if (wz < 0) wz = 0;
        } else {
            wz = wz + d;
            if (wz > 0) wz = 0;
        }
    }
    ball.setVelocity(vx, vy);
    ball.setW(wx, wy, wz);
}

}  // namespace billiard
