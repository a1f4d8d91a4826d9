/*
 * Pins down the aiming and estimating helpers of BallUtils with positions and directions that can
 * be worked out by hand. The fixture gives a test its own table; add() puts a ball on that table,
 * where it can block a path or be picked as a target, while loose() makes a ball that the world
 * does not know and that is only handed to the call under test. Several helpers write to the balls
 * or directions they are given, so the tests check those arguments as well as the result. Routes
 * that must not exist are tested beside those that must.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using common::Vector2D;
using uitls::BallUtils;

namespace {

class ShotGeometryTest : public ::testing::Test {
  protected:
    // Each test plays on a table of its own.
    billiard::TableWorld world;
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
    }
    // Passes the whole list to the world again on each call, so balls added earlier stay on the
    // table. Number 0 makes the new ball the guide ball; with another number the current guide
    // ball is kept. Adding a second ball 0 moves that role to it but leaves the first one in the
    // list.
    BallPtr add(int number, double x, double y, int state = BallData::nSTATE_IN_PLAY) {
        BallPtr b = std::make_shared<BallData>(number, 12);
        b->setState(state);
        b->setPosition(x, y);
        set.push_back(b);
        world.setBalls(set, number == 0 ? b : world.guideBall);
        return b;
    }
    // Returned by value and never entered in the world, so a test can let a helper move or slow
    // this ball without changing the table.
    static BallData loose(int number, double x, double y, double vx = 0, double vy = 0) {
        BallData b(number, 12);
        b.setState(BallData::nSTATE_IN_PLAY);
        b.setPosition(x, y);
        b.setVelocity(vx, vy);
        return b;
    }
    std::vector<BallPtr> set;
};

TEST(ShotGeometry, PowAsAcc) {
    // 200 and 150 are the legs of a right triangle, so the result is sqrt(40000 + 22500) = 250.
    // The two cases after it check that a zero part returns the other one unchanged.
    EXPECT_EQ(BallUtils::getPowAsAcc(200, 150), 250);
    EXPECT_EQ(BallUtils::getPowAsAcc(0, 300), 300);
    EXPECT_EQ(BallUtils::getPowAsAcc(200, 0), 200);
}

TEST_F(ShotGeometryTest, StraightPotEstimate) {
    BallData cue = loose(0, 300, 189, 250, 0);
    // Deliberately not of unit length: the call takes directions of any length and writes the
    // normalised one back, which the last check of this test relies on.
    Vector2D dir(3, 0), tdir(5, 0);
    InPocketPow p = BallUtils::getToPocketPow(world, cue, dir, tdir, 150, 200);
    EXPECT_EQ(p.hitPow, 32);
    // The speed of 250 given to the ball is reported here, although the same call sets the
    // velocity of the ball itself to zero.
    EXPECT_EQ(p.guideFinalPow, 250);
    EXPECT_EQ(p.angle, 0);
    EXPECT_EQ(p.targetToPocketDist, 150);
    EXPECT_EQ(p.guideBallToTargetBallDist, 200);
    EXPECT_FALSE(p.targetBallInPocket);
    EXPECT_FALSE(p.guideBallInPocket);
    EXPECT_EQ(cue.velocityLength(), 0);  // keeps no speed after a full hit
    EXPECT_EQ(dir, Vector2D(1, 0));      // left normalised
}

// With the cut at or near ninety degrees the two directions have a dot product of 0 or about
// 1e-17, and dividing by that would give infinite or huge speeds. The test requires finite values
// within MAX_ESTIMATED_SPEED, and a call that never returned would hang it.
TEST_F(ShotGeometryTest, WorstCutsStayFiniteAndEnd) {
    struct Case {
        const char* what;
        Vector2D dir, tdir;
        double x, y, vx, vy;
    } cases[] = {
        {"head-on, striker without velocity", {1, 0}, {1, 0}, 300, 189, 0, 0},
        {"ninety degree cut", {1, 0}, {0, 1}, 300, 189, 1, 0},
        {"ninety degree cut in a capture zone", {1, 0}, {0, 1}, 30, 31, 0, 1},
        {"just under ninety degrees", {1, 0}, {1e-17, 1}, 300, 189, 1, 1},
    };
    for (const auto& c : cases) {
        BallData b = loose(0, c.x, c.y, c.vx, c.vy);
        // Copies, because the call changes its direction arguments and the table of cases is
        // const.
        Vector2D d = c.dir, t = c.tdir;
        InPocketPow p = BallUtils::getToPocketPow(world, b, d, t, 150, 200);
        EXPECT_TRUE(std::isfinite(p.guideFinalPow)) << c.what;
        EXPECT_LE(p.guideFinalPow, BallUtils::MAX_ESTIMATED_SPEED) << c.what;
        EXPECT_GE(p.hitPow, 0) << c.what;
        EXPECT_LE(p.hitPow, BallUtils::MAX_ESTIMATED_SPEED / 10) << c.what;
        EXPECT_TRUE(std::isfinite(b.positionX()) && std::isfinite(b.velocityX())) << c.what;
    }
}

// Covers three outcomes: a ball that never meets a pocket, one at rest inside a capture zone,
// which counts as potted without any speed, and one that starts inside but is fast enough to get
// out again.
TEST_F(ShotGeometryTest, MoveBallToPocket) {
    BallData far = loose(3, 58, 59, 500, 0);  // 30 * sqrt(2) from pocket 0 and far from the others
    EXPECT_EQ(BallUtils::moveBallToPocket(world, far), BallUtils::STATE_BALL_NOT_COLLISON_POCKET);
    BallData resting = loose(3, 38, 29);
    EXPECT_EQ(BallUtils::moveBallToPocket(world, resting), BallUtils::STATE_TARGET_BALL_INTO_POCKET);
    BallData leaving = loose(3, 41, 29, 600, 0);  // carried out of the zone, stops outside
    EXPECT_EQ(BallUtils::moveBallToPocket(world, leaving), BallUtils::STATE_VELO_TO_LOW);
}

TEST_F(ShotGeometryTest, MoveAndHitBall) {
    add(5, 300, 189);
    add(6, 200, 250);
    BallData target = loose(5, 300, 189);
    BallData cue = loose(0, 100, 189);
    // The contact point lies 24 before the target's centre at x = 300, twice the 12 each ball is
    // built with. A return of 0 means the path is free, and the ball is then left standing on that
    // point.
    EXPECT_EQ(BallUtils::ballMoveAndHitBall(world, cue, {1, 0}, target, {276, 189}), 0);
    EXPECT_EQ(cue.positionX(), 276);
    BallData cue2 = loose(0, 100, 189);
    EXPECT_EQ(BallUtils::ballMoveAndHitBall(world, cue2, {0, 1}, target, {276, 189}), -1);  // a cushion first
    EXPECT_EQ(cue2.positionX(), 100);
    BallData cue3 = loose(0, 100, 189);
    // Ball 6 is offset by (100, 61) from the cue ball, so dividing by this length gives the unit
    // direction straight at its centre.
    const double l = std::hypot(100, 61);
    EXPECT_EQ(BallUtils::ballMoveAndHitBall(world, cue3, {100 / l, 61 / l}, target, {276, 189}),
              -1);  // ball 6
    // A blocked path leaves the ball where it was, so y is still 189 although the direction
    // climbs.
    EXPECT_EQ(cue3.positionY(), 189);
    // Starts on the contact point itself: a path of length zero still counts as a hit.
    BallData touching = loose(0, 276, 189);
    EXPECT_EQ(BallUtils::ballMoveAndHitBall(world, touching, {1, 0}, target, {276, 189}), 0);
}

// The expected direction runs from the ball to the mirror image of the reference ball. For "left"
// the mirror line is x = 46, so the reference at x = 100 lands on 2 * 46 - 100 = -8, which is -108
// from the ball. For "top" y = 300 becomes 2 * 332 - 300 = 364, which is 64 above it.
TEST_F(ShotGeometryTest, MirrorDirections) {
    const auto& big = world.tableConfig->BIG_EDGE;
    struct Case {
        const char* what;
        int edge;
        Vector2D ball, ref, expected;
    } cases[] = {
        {"left", 0, {100, 100}, {100, 200}, {-108, 100}},
        // top and bottom mirror in the line of centres at contact, y = 332 and y = 46
        {"top", 1, {100, 300}, {200, 300}, {100, 64}},
        {"right", 2, {600, 100}, {600, 200}, {84, 100}},
        {"bottom", 3, {100, 80}, {200, 80}, {100, -68}},
    };
    for (const auto& c : cases) {
        BallData b = loose(0, c.ball.x, c.ball.y), r = loose(99, c.ref.x, c.ref.y);
        Vector2D got = BallUtils::getVeloAsBallCollisonEdge(world, b, r, big[c.edge]);
        Vector2D want = c.expected;
        want.normalise();
        EXPECT_NEAR(got.x, want.x, 1e-7) << c.what;
        EXPECT_NEAR(got.y, want.y, 1e-7) << c.what;
        EXPECT_EQ(b.positionClone(), c.ball) << c.what;
    }
}

TEST_F(ShotGeometryTest, BankRouteOfTheStrikingBall) {
    BallPtr target = add(5, 300, 100);
    BallPtr cue = add(0, 100, 100);
    // Off the bottom cushion (centres at y = 46) onto ball 5: aim at its mirror image.
    Vector2D dir = BallUtils::getVeloAsBallCollisonEdge(world, *cue, *target, world.tableConfig->BIG_EDGE[3]);
    auto r = BallUtils::ballHitBallWithStar(world, *cue, dir, *target, {276, 100}, 150);
    ASSERT_TRUE(r.has_value());
    EXPECT_GT(r->hitPow, 0);
    // The balls stand 200 apart, so a route by way of the cushion has to be longer than that.
    EXPECT_GT(r->guideBallToTargetBallDist, 200);
    // Straight at the target: no cushion first, no route.
    EXPECT_FALSE(BallUtils::ballHitBallWithStar(world, *cue, {1, 0}, *target, {276, 100}, 150).has_value());
    // Into a jaw point first (a vertex does not count).
    BallPtr c2 = add(0, 320, 100);
    EXPECT_FALSE(BallUtils::ballHitBallWithStar(world, *c2, {0, -1}, *target, {276, 100}, 150).has_value());
    EXPECT_EQ(cue->positionX(), 100);  // the route works on copies
}

TEST_F(ShotGeometryTest, BankRouteOfTheStruckBall) {
    BallPtr ref = add(99, 344, 15 + 40);  // a reference ball standing in front of pocket 5
    BallPtr obj = add(3, 250, 150);
    Vector2D bank = BallUtils::getVeloAsBallCollisonEdge(world, *obj, *ref, world.tableConfig->BIG_EDGE[1]);
    Vector2D cueDir(1, 0);
    auto r = BallUtils::ballInPocketWithStar(world, cueDir, *obj, bank, *ref, 100);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->targetBallInPocket);
    EXPECT_GT(r->targetToPocketDist, 0);
    // A fresh cue direction keeps whatever the first call did to cueDir out of this one. The
    // object ball is sent straight down, away from the top cushion and not by way of a bank, so no
    // route may come back.
    Vector2D straight(0, -1), cueDir2(1, 0);
    EXPECT_FALSE(BallUtils::ballInPocketWithStar(world, cueDir2, *obj, straight, *ref, 100).has_value());
}

TEST_F(ShotGeometryTest, RandomTarget) {
    add(0, 100, 100);
    add(4, 200, 200, BallData::nSTATE_POCKETED);
    // The table holds just the guide ball and a pocketed ball, and neither may be chosen, so there
    // is no candidate.
    EXPECT_EQ(BallUtils::getRandomTargetBall(world), nullptr);
    BallPtr five = add(5, 300, 300);
    common::SeededRandom rng(3);
    common::Math2::setRandomSource(&rng);
    // Repeated draws make it likely that a wrong candidate would show up; the fixed seed makes a
    // failure repeatable.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(BallUtils::getRandomTargetBall(world), five);
    // The random source is shared state holding a pointer to the local rng, so it has to be reset
    // before rng goes out of scope.
    common::Math2::setRandomSource(nullptr);
}

}  // namespace
