/*
 * Checks the aim prediction of CueEngine::updateAim: what the cue ball meets first, where the
 * lines from that contact end, and that predicting leaves the balls as they were. Each test places
 * balls through the fixture, points the cue ball with a unit velocity, calls updateAim and reads
 * the answer from world.aim, which the next call writes over. The closing test repeats this on
 * 3000 seeded random layouts and compares ball states and results bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/cue/CueEngine.h"
#include "common/math/DetTrig.h"
#include "common/math/SeededRandom.h"

using namespace billiard;
using common::Vector2D;

namespace {

class CueEngineTest : public ::testing::Test {
  protected:
    // Each test plays on a table of its own.
    billiard::TableWorld world;
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
    }
    // Hands the whole set to the world again after each ball. Number 0 becomes the guide ball and
    // other numbers keep the one already there, so object balls can be added before or after the
    // cue ball.
    BallPtr add(int number, double x, double y, int renderType = 1) {
        BallPtr b = std::make_shared<BallData>(number, 12, renderType);
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setPosition(x, y);
        set.push_back(b);
        world.setBalls(set, number == 0 ? b : world.guideBall);
        return b;
    }
    // The velocity has length 1 and gives only the direction; the strength of the shot is the
    // power argument of updateAim. dx and dy must not both be zero, as the length is a divisor.
    BallPtr cueAt(double x, double y, double dx, double dy) {
        BallPtr c = add(0, x, y);
        const double l = std::sqrt(dx * dx + dy * dy);
        c->setVelocity(dx / l, dy / l);
        return c;
    }
    std::vector<BallPtr> set;
};

TEST_F(CueEngineTest, PowerZeroStepsTheFirstLegAtFiftyAndRunsTheRestStraight) {
    add(3, 300, 189);
    BallPtr cue = cueAt(100, 189, 1, 0);
    // Power 0 is not the softest shot: the first leg still covers the 176 units to the contact,
    // while power 2 in the next test stops within 30.
    CueEngine::updateAim(world, *cue, {0, 0}, 0, 0.033, true, true);
    EXPECT_TRUE(world.aim.isHitting);
    EXPECT_EQ(world.aim.startP, Vector2D(100, 189));
    // Contact comes when the centres are two radii apart: 300 - 2 * 12 = 276.
    EXPECT_EQ(world.aim.endP, Vector2D(276, 189));
    EXPECT_TRUE(world.aim.gbAngle);
    EXPECT_TRUE(world.aim.aimBall);
    EXPECT_TRUE(world.aim.firstHitBall);
    EXPECT_EQ(world.aim.hitBallNumber, 3);
    EXPECT_EQ(world.aim.hitBallRenderType, 1);
    EXPECT_EQ(world.aim.targetBallPos, Vector2D(300, 189));
    // Straight legs end exactly at the next contacts: the right cushion's line of centres.
    EXPECT_NEAR(world.aim.targetBallVeloPos.x, 642, 1e-9);
    EXPECT_TRUE(world.aim.targetBallWithStar);
    EXPECT_NEAR(world.aim.targetHitPos.x, 642, 1e-9);
    EXPECT_TRUE(world.aim.hasTargetHitVelo);
    EXPECT_NEAR(world.aim.guideBallVeloPos.x, 642, 1e-9);  // the cue ball follows on, ignoring ball 3
    EXPECT_EQ(cue->positionX(), 100);
}

TEST_F(CueEngineTest, SoftShotStopsShort) {
    add(3, 600, 189);
    BallPtr cue = cueAt(100, 189, 1, 0);
    // The contact would be at 600 - 24 = 576, but the roll ends before x = 130. Nothing is hit, so
    // the ball number and render type read -1 rather than those of ball 3.
    CueEngine::updateAim(world, *cue, {0, 0}, 2, 0.033, true, true);
    EXPECT_FALSE(world.aim.isHitting);
    EXPECT_GT(world.aim.endP.x, 100);
    EXPECT_LT(world.aim.endP.x, 130);
    EXPECT_FALSE(world.aim.gbAngle);
    EXPECT_FALSE(world.aim.aimBall);
    EXPECT_FALSE(world.aim.hasGuideBallSecondVelo);
    EXPECT_FALSE(world.aim.hasSecondBall);
    EXPECT_EQ(world.aim.hitBallNumber, -1);
    EXPECT_EQ(world.aim.hitBallRenderType, -1);
}

TEST_F(CueEngineTest, CushionFirstWithAndWithoutTheSecondLeg) {
    add(5, 300, 60);
    BallPtr cue = cueAt(300, 100, 0, 1);
    // The cue ball runs away from ball 5 to the cushion at y = 332. Without the second leg the
    // prediction ends there and names no ball.
    CueEngine::updateAim(world, *cue, {0, 0}, 100, 0.033, false, false);
    EXPECT_TRUE(world.aim.gbAngle);
    EXPECT_FALSE(world.aim.aimBall);
    EXPECT_FALSE(world.aim.firstHitBall);
    EXPECT_EQ(world.aim.hitBallNumber, -1);
    EXPECT_NEAR(world.aim.endP.y, 332, 1e-9);
    // With the second leg on, the cue ball comes straight back along x = 300 and meets ball 5.
    // firstHitBall stays false because the cushion came first.
    CueEngine::updateAim(world, *cue, {0, 0}, 100, 0.033, true, false);
    EXPECT_TRUE(world.aim.aimBall);
    EXPECT_EQ(world.aim.hitBallNumber, 5);
    EXPECT_FALSE(world.aim.firstHitBall);
    EXPECT_FALSE(world.aim.hasSecondBall);
    EXPECT_TRUE(world.aim.hasGuideBallSecondVelo);
    EXPECT_EQ(world.aim.targetBallPos, Vector2D(300, 60));
}

TEST_F(CueEngineTest, StruckBallThenASecondBall) {
    add(3, 200, 201);
    BallPtr cue = cueAt(100, 189, 1, 0);
    // Ball 3 lies 12 off the aiming line, half of the 24 between centres at contact, so it is
    // struck at 30 degrees and the cue ball is deflected. This first pass only finds the deflected
    // path.
    CueEngine::updateAim(world, *cue, {0, 0}, 60, 0.033, false, false);
    ASSERT_TRUE(world.aim.gbAngle);
    // Put ball 9 on the cue ball's deflected path, halfway to its next contact.
    const Vector2D a = world.aim.endP, b = world.aim.guideBallVeloPos;
    // a and b are copies, so the second prediction can overwrite world.aim while the expected
    // midpoint stays the same.
    add(9, (a.x + b.x) / 2, (a.y + b.y) / 2);
    CueEngine::updateAim(world, *cue, {0, 0}, 60, 0.033, true, false);
    EXPECT_EQ(world.aim.hitBallNumber, 3);
    EXPECT_TRUE(world.aim.hasSecondBall);
    EXPECT_EQ(world.aim.secendTargetBallPos, Vector2D((a.x + b.x) / 2, (a.y + b.y) / 2));
}

TEST_F(CueEngineTest, PocketMouthAtBothStepSizes) {
    // A roll straight into the corner pocket from just outside its capture circle: the fine step
    // sees the capture, the coarse step carries the ball across the circle to the pocket's back.
    const double d = 1 / std::sqrt(2.0);
    // (-d, -d) has length 1, so the ball starts exactly 17 from the pocket's centre at (28, 29)
    // and heads straight for it.
    BallPtr cue = cueAt(28 + 17 * d, 29 + 17 * d, -d, -d);
    CueEngine::updateAim(world, *cue, {0, 0}, 12, 0.033, false, false);
    EXPECT_TRUE(world.aim.isHitting);
    EXPECT_FALSE(world.aim.gbAngle);
    // Only the step changes, tenfold. isHitting is true both times, so gbAngle is what tells the
    // capture (false) from the roll across to the back (true).
    CueEngine::updateAim(world, *cue, {0, 0}, 12, 0.33, false, false);
    EXPECT_TRUE(world.aim.isHitting);
    EXPECT_TRUE(world.aim.gbAngle);
}

// Plain values of one ball, copied out so that they can be compared after the prediction; a
// BallPtr kept instead would show the same ball before and after.
struct BallState {
    double v[14];
    int state, number, collisions;
};

BallState capture(const BallData& b) {
    BallState s{};
    // The length must match BallState::v, since memcpy copies the size of this array into it.
    const double vals[14] = {b.positionX(),
                             b.positionY(),
                             b.last_positionX(),
                             b.last_positionY(),
                             b.velocityX(),
                             b.velocityY(),
                             b.wX(),
                             b.wY(),
                             b.wZ(),
                             b.rotation().n11,
                             b.rotation().n12,
                             b.rotation().n33,
                             b.pocketVelo(),
                             b.radius()};
    std::memcpy(s.v, vals, sizeof vals);
    s.state = b.state();
    s.number = b.number();
    s.collisions = static_cast<int>(b.collisionPoints().size());
    return s;
}

// The prediction's answer by value, needed because both calls write into the same world.aim.
struct AimResult {
    bool flags[9];
    int hit[2];
    Vector2D points[12];
};

// Filled by position, so the order here fixes the point index in a failure message: point 0 is
// startP, point 1 endP and point 11 thirdTargetBallVeloPos.
AimResult result(const TableWorld& world) {
    return {{world.aim.isHitting, world.aim.gbAngle, world.aim.firstHitBall, world.aim.aimBall,
             world.aim.targetBallWithStar, world.aim.hasGuideBallSecondVelo, world.aim.hasSecondBall,
             world.aim.hasThirdBall, world.aim.hasTargetHitVelo},
            {world.aim.hitBallNumber, world.aim.hitBallRenderType},
            {world.aim.startP, world.aim.endP, world.aim.guideBallVeloPos, world.aim.guideBallSecendVeloPos,
             world.aim.targetBallPos, world.aim.targetBallVeloPos, world.aim.targetHitPos,
             world.aim.targetHitVeloPos, world.aim.secendTargetBallPos, world.aim.secendTargetBallVeloPos,
             world.aim.thirdTargetBallPos, world.aim.thirdTargetBallVeloPos}};
}

// Compares bits instead of values: 0.0 and -0.0 count as different, and a NaN equals another with
// the same bits, which == would deny.
bool samePoint(const Vector2D& a, const Vector2D& b) {
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0;
}

TEST_F(CueEngineTest, PredictionsLeaveTheTableUntouchedAndRepeat) {
    // The fixed seed makes each run draw the same sequence. Adding or moving a draw below shifts
    // the layouts after it.
    common::SeededRandom rng(424242);
    for (int layout = 0; layout < 3000; ++layout) {
        set.clear();
        // Takes the previous guide ball out too; otherwise add would keep passing it to the world
        // until the new cue ball arrives.
        world.setBalls({}, nullptr);
        const int n = 1 + static_cast<int>(rng.next() * 15);
        for (int i = 1; i <= n; ++i) {
            // Centres stay one unit or more inside the cushion lines: x from 47 up to 641 against
            // 642, y from 47 up to 331 against 332. Nothing keeps balls apart, so overlapping
            // layouts occur as well.
            const double x = 47 + rng.next() * 594, y = 47 + rng.next() * 284;
            add(i, x, y, i == 7 ? 3 : 1);
        }
        const double ang = rng.next() * 6.283185307179586;
        BallPtr cue = cueAt(47 + rng.next() * 594, 47 + rng.next() * 284, common::DetTrig::cos(ang),
                            common::DetTrig::sin(ang));
        // Ranges from 0 to 159, so the special power 0 is among the shots tried.
        const int power = static_cast<int>(rng.next() * 160);
        const Vector2D spin((rng.next() - 0.5) * 1.2, (rng.next() - 0.5) * 1.2);
        const double step = (layout % 2) ? 0.033 : 0.33;
        const bool g = rng.next() < 0.5, t = rng.next() < 0.5;
        std::vector<BallState> before;
        for (auto& b : world.balls) before.push_back(capture(*b));
        CueEngine::updateAim(world, *cue, spin, power, step, g, t);
        const AimResult first = result(world);
        CueEngine::updateAim(world, *cue, spin, power, step, g, t);
        const AimResult second = result(world);
        // Checked once after both calls, against the states taken before the first, and without a
        // tolerance: a change in the last bit of a position or spin fails.
        for (size_t i = 0; i < world.balls.size(); ++i) {
            BallState now = capture(*world.balls[i]);
            ASSERT_EQ(std::memcmp(now.v, before[i].v, sizeof now.v), 0)
                << "layout " << layout << " ball " << i;
            ASSERT_EQ(now.state, before[i].state);
            ASSERT_EQ(now.collisions, before[i].collisions);
        }
        ASSERT_EQ(std::memcmp(first.flags, second.flags, sizeof first.flags), 0) << layout;
        ASSERT_EQ(first.hit[0], second.hit[0]);
        ASSERT_EQ(first.hit[1], second.hit[1]);
        // A point the prediction does not write keeps its earlier value in both calls, so all compare.
        for (int p = 0; p < 12; ++p)
            ASSERT_TRUE(samePoint(first.points[p], second.points[p])) << layout << " point " << p;
    }
}

}  // namespace
