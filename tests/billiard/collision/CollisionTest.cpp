/*
 * These tests pin the collision formulas to worked numbers, one call at a time, with no table or
 * search involved. The friction and impact tests pass fresh balls to a Collision call that changes
 * them in place, then read velocity and spin back; the angle and time tests check a returned value
 * instead. A radius of 12 runs through the numbers, so two balls touch with centres 24 apart and a
 * ball touches a cushion when its centre is 12 from the line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "billiard/ball/BallData.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionPoint.h"
#include "common/math/Math2.h"

using namespace billiard;
using common::Vector2D;

namespace {

// The state must be in play because updateVelocity leaves other balls alone unless forced. Every
// ball made here has number 1, so a pair in one test differs only by variable.
BallData ballAt(double x, double y, double vx, double vy, double wx = 0, double wy = 0, double wz = 0) {
    BallData b(1, 12);
    b.setState(BallData::nSTATE_IN_PLAY);
    b.setPosition(x, y);
    b.setVelocity(vx, vy);
    b.setW(wx, wy, wz);
    return b;
}

// The ball starts without spin, so it slides. It loses 100 - 83.83 = 16.17, which is 490 * 0.033,
// and gains spin of 16.17 * 2.5 / 12 = 3.36875, negative about y for travel along +x.
TEST(CollisionFriction, SlidingBallOverOneStep) {
    BallData b = ballAt(300, 200, 100, 0);
    Collision::updateVelocity(b, 0.033);
    EXPECT_DOUBLE_EQ(b.velocityX(), 83.83);
    EXPECT_EQ(b.velocityY(), 0);
    EXPECT_DOUBLE_EQ(b.wY(), -3.36875);
    EXPECT_EQ(b.wX(), 0);
}

// Rolling along x means wY = -vx / 12, which the start values already satisfy, so only the smaller
// rolling loss applies: 24.5 * 0.033 = 0.8085. The second ball has 0.8, less than one step's loss,
// and must end on exact zeros instead of reversing.
TEST(CollisionFriction, RollingBallLosesRollingFrictionAndStopsExactly) {
    BallData b = ballAt(300, 200, 20, 0, 0, -20.0 / 12);
    Collision::updateVelocity(b, 0.033);
    EXPECT_DOUBLE_EQ(b.velocityX(), 20 - 0.8085);
    EXPECT_EQ(b.wY(), -b.velocityX() / 12);  // still rolling
    BallData slow = ballAt(300, 200, 0.8, 0, 0, -0.8 / 12);
    Collision::updateVelocity(slow, 0.033);
    EXPECT_EQ(slow.velocityX(), 0);
    EXPECT_EQ(slow.velocityY(), 0);
    EXPECT_EQ(slow.wX(), 0);
    EXPECT_EQ(slow.wY(), 0);
    EXPECT_FALSE(slow.isMoving());
}

// Side spin fades towards zero from either sign by 196 * 0.033 = 6.468 a step. A spin of 5 is used
// up and stops at 0, while -10 becomes -3.532.
TEST(CollisionFriction, SideSpinAloneDiesWithinAStep) {
    BallData b = ballAt(300, 200, 0, 0, 0, 0, 5);
    Collision::updateVelocity(b, 0.033);
    EXPECT_EQ(b.wZ(), 0);
    EXPECT_FALSE(b.isMoving());
    BallData n = ballAt(300, 200, 0, 0, 0, 0, -10);
    Collision::updateVelocity(n, 0.033);
    EXPECT_DOUBLE_EQ(n.wZ(), -10 + 196 * 0.033);
}

TEST(CollisionFriction, SkipsBallsNotInPlayUnlessForced) {
    BallData b = ballAt(300, 200, 100, 0);
    b.setState(BallData::nSTATE_IN_POCKET);
    Collision::updateVelocity(b, 0.033);
    EXPECT_EQ(b.velocityX(), 100);
    // The third argument overrides the state check: the ball is still in the pocket, yet it loses
    // the same 16.17 as one in play.
    Collision::updateVelocity(b, 0.033, true);
    EXPECT_DOUBLE_EQ(b.velocityX(), 83.83);
}

TEST(CollisionFriction, PocketDropStepRolls) {
    Vector2D v(1, 0);
    common::Vector3D w{0, 0, 7};
    // The ball comes in with w.y of 0, yet it leaves rolling: speed drops by 24.5 * 0.01 = 0.245
    // to 0.755 and w.y is set to match.
    Collision::updateVelocityInPocket(v, w, 12, 0.01);
    EXPECT_DOUBLE_EQ(v.x, 1 - 0.245);
    EXPECT_EQ(w.x, 0);
    EXPECT_DOUBLE_EQ(w.y, -v.x / 12);
    EXPECT_EQ(w.z, 7);
}

TEST(CollisionBallBall, HeadOnWithoutSpinExchangesVelocities) {
    BallData a = ballAt(100, 100, 300, 0), b = ballAt(124, 100, 0, 0);
    Collision::ballBallCollision(a, b);
    EXPECT_EQ(a.velocityX(), 0);
    EXPECT_EQ(a.velocityY(), 0);
    EXPECT_EQ(b.velocityX(), 300);
    EXPECT_EQ(b.velocityY(), 0);
}

TEST(CollisionBallBall, FollowAndDrawAddAlongTheLineOfCentres) {
    // A wy of -25 is exact rolling at speed 300, as 25 * 12 = 300. The striker hands its whole 300
    // to the other ball and keeps only the spin's share, 25 * 12 * 0.14 = 42, forward for follow
    // and backward for draw.
    struct Case {
        double wy;
        double expectedAx;
    } cases[] = {{-25, 42}, {25, -42}};
    for (const auto& c : cases) {
        BallData a = ballAt(100, 100, 300, 0, 0, c.wy), b = ballAt(124, 100, 0, 0);
        b.setW(1, 2, 3);
        Collision::ballBallCollision(a, b);
        EXPECT_DOUBLE_EQ(a.velocityX(), c.expectedAx) << c.wy;
        EXPECT_EQ(a.wX(), 0);
        EXPECT_EQ(a.wY(), 0);
        EXPECT_EQ(a.wZ(), 0);
        EXPECT_EQ(b.wZ(), 3);  // the struck ball keeps its spin
        EXPECT_EQ(b.velocityX(), 300);
    }
}

TEST(CollisionBallBall, CutKeepsTheCrossComponentAndStaysFiniteWithSpinAtRest) {
    // The offsets put the centres 24 apart on a 45 degree line. The balls should leave at about
    // (100, -100) and (100, 100), which add up to the incoming (200, 0) and are perpendicular.
    BallData a = ballAt(100, 100, 200, 0),
             b = ballAt(100 + 12 * std::sqrt(2.0), 100 + 12 * std::sqrt(2.0), 0, 0);
    Collision::ballBallCollision(a, b);
    EXPECT_NEAR(a.velocityX() + b.velocityX(), 200, 1e-5);
    EXPECT_NEAR(a.velocityY() + b.velocityY(), 0, 1e-5);
    EXPECT_NEAR(Vector2D::dot(a.velocity(), b.velocity()), 0, 1e-2);
    // A resting ball with only spin striking: direction undefined, result stays finite.
    BallData c = ballAt(100, 100, 0, 0, 3, 4, 5), d = ballAt(124, 100, 0, 0);
    Collision::ballBallCollision(c, d);
    EXPECT_TRUE(std::isfinite(c.velocityX()));
    EXPECT_TRUE(std::isfinite(c.velocityY()));
}

TEST(CollisionBallBall, SideSpinThrowIsLargestAtEqualSpeeds) {
    const double d = 12 * std::sqrt(2.0);
    BallData a = ballAt(100, 100, 200, 0, 0, 0, 10), b = ballAt(100 + d, 100 + d, 0, 0);
    // This pair plays the same shot without spin, so the difference between the two strikers is
    // the throw alone, about 16.8.
    BallData a0 = ballAt(100, 100, 200, 0), b0 = ballAt(100 + d, 100 + d, 0, 0);
    Collision::ballBallCollision(a, b);
    Collision::ballBallCollision(a0, b0);
    // At a 45 degree cut the throw is the full (wz * R) * 0.14 along the line of centres.
    const double shift = std::hypot(a.velocityX() - a0.velocityX(), a.velocityY() - a0.velocityY());
    EXPECT_NEAR(shift, 10 * 12 * 0.14, 0.2);
    EXPECT_EQ(b.velocityX(), b0.velocityX());
}

TEST(CollisionCushion, ReflectionAndSideSpin) {
    const double angle = Collision::getAngle(368 - 623, 34 - 34);
    EXPECT_EQ(angle, common::Math2::PI);
    // The centre starts at 46, touching the line at 34. The -50 towards the cushion flips to 50,
    // and a wz of 10 takes 24 off the speed along it, 100 to 76.
    struct Case {
        double wz;
        double vx, vy;
    } cases[] = {{0, 100, 50}, {10, 76, 50}};
    for (const auto& c : cases) {
        BallData b = ballAt(400, 46, 100, -50, 1, 2, c.wz);
        Collision::ballLineCollision(b, angle);
        EXPECT_DOUBLE_EQ(b.velocityX(), c.vx) << c.wz;
        EXPECT_DOUBLE_EQ(b.velocityY(), c.vy) << c.wz;
        EXPECT_FALSE(b.isMoving() && (b.wX() != 0 || b.wY() != 0 || b.wZ() != 0));
    }
    BallData left = ballAt(46, 200, -80, 30);
    Collision::ballLineCollision(left, Collision::getAngle(0, 313 - 65));
    EXPECT_NEAR(left.velocityX(), 80, 1e-12);
    EXPECT_NEAR(left.velocityY(), 30, 1e-12);
}

TEST(CollisionAngle, GetAngleCases) {
    const double pi = common::Math2::PI;
    struct Case {
        // The comparison is exact, so the expected values carry the 8-decimal rounding of the
        // diagonal angles. For negative x, pi is added, so (-1, -1) gives about 3.927, not the
        // negative angle atan2 would return.
        double x, y, expected;
    } cases[] = {{0, 0, pi / 2},      {0, 5, pi / 2},     {0, -5, -1.5707963267948966},
                 {-1, 0, pi},         {1, 1, 0.78539816}, {-1, -1, 0.78539816 + pi},
                 {1, -1, -0.78539816}};
    for (const auto& c : cases) EXPECT_EQ(Collision::getAngle(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(CollisionTimes, SegmentTimeCases) {
    const double inf = std::numeric_limits<double>::infinity();
    const Vector2D s(623, 34), e(368, 34);
    // Contact with the segment at y 34 happens at centre height 46. From 100 that is 54 of travel,
    // 0.54 at speed 100, so a window of 0.5 ends too early. At x 650 the ball passes 27 beyond the
    // end at 623.
    struct Case {
        const char* what;
        double x, y, vx, vy, time, expected;
    } cases[] = {
        {"straight down", 400, 100, 0, -100, 1, 0.54},  {"beyond the window", 400, 100, 0, -100, 0.5, inf},
        {"parallel", 400, 100, 100, 0, 1, inf},         {"towards the end", 650, 100, 0, -100, 1, inf},
        {"touching already", 400, 46, 0, -100, 1, inf}, {"moving away", 400, 100, 0, 100, 1, inf},
    };
    for (const auto& c : cases) {
        BallData b = ballAt(c.x, c.y, c.vx, c.vy);
        double t = Collision::ballLineCollisionTime(b, s, e, c.time);
        // NaN is accepted beside infinity because a caller that keeps a time only when it is below
        // its limit drops both.
        if (std::isinf(c.expected))
            EXPECT_TRUE(std::isinf(t) || std::isnan(t)) << c.what << " " << t;
        else
            EXPECT_DOUBLE_EQ(t, c.expected) << c.what;
    }
}

TEST(CollisionTimes, VertexTimeCases) {
    const Vector2D v(320, 34);
    BallData b = ballAt(320, 100, 0, -100);
    EXPECT_EQ(Collision::ballPointCollisionTime(b, v, 1), 0.54);
    BallData miss = ballAt(340, 100, 0, -100);  // passes 20 away
    EXPECT_TRUE(std::isinf(Collision::ballPointCollisionTime(miss, v, 1)));
    BallData rest = ballAt(320, 100, 0, 0);
    // The negated comparison lets NaN pass as well as infinity; the ball at rest must simply never
    // look like a hit.
    EXPECT_FALSE(Collision::ballPointCollisionTime(rest, v, 1) < 1);
    BallData late = ballAt(320, 100, 0, -100);
    EXPECT_TRUE(std::isinf(Collision::ballPointCollisionTime(late, v, 0.5)));
    BallData touching = ballAt(320, 46, 0, -100);
    EXPECT_TRUE(std::isinf(Collision::ballPointCollisionTime(touching, v, 1)));
    // Rounded to 8 decimals.
    BallData odd = ballAt(320, 100, 0, -3);
    EXPECT_EQ(Collision::ballPointCollisionTime(odd, v, 100), 18.0);
    BallData odd2 = ballAt(320, 100, 0, -7);
    EXPECT_EQ(Collision::ballPointCollisionTime(odd2, v, 100), common::Math2::round(54.0 / 7, 8));
}

TEST(CollisionPointRecords, FieldsAndText) {
    BallData a(1, 12), b(2, 12), c(3, 12);
    BBCollisionPoint p(&a, &b, 0.25, 16, Vector2D(1, 2));
    EXPECT_EQ(p.ball, &a);
    EXPECT_TRUE(p.ballCollided(&b));
    EXPECT_FALSE(p.ballCollided(&c));
    // The record was built with 16 and reports 4, so the constructor takes the squared distance.
    EXPECT_EQ(p.dist(), 4);
    EXPECT_NE(p.toString().find("ballB:2"), std::string::npos);
    Vector2D pocket(28, 29);
    BPocketCollisionPoint q(&a, &pocket, 0, 9, Vector2D());
    EXPECT_EQ(q.kind, CollisionPoint::Kind::Pocket);
    // The record keeps the pocket's address and not a copy, so the pocket must outlive it.
    EXPECT_EQ(q.point, &pocket);
}

}  // namespace
