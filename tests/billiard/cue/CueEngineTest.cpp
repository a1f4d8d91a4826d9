#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "billiard/ball/PoolDatas.h"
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
    void SetUp() override {
        PoolDatas::resetForTests();
        PoolDatas::setTableConfig(std::make_shared<Table01Config>());
        PoolDatas::setBallConfig(std::make_shared<Ball01Config>(0));
    }
    void TearDown() override { PoolDatas::resetForTests(); }
    BallPtr add(int number, double x, double y, int renderType = 1) {
        BallPtr b = std::make_shared<BallData>(number, 12, renderType);
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setPosition(x, y);
        set.push_back(b);
        PoolDatas::setBalls(set, number == 0 ? b : PoolDatas::guideBall);
        return b;
    }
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
    CueEngine::updateAim(*cue, {0, 0}, 0, 0.033, true, true);
    EXPECT_TRUE(CueEngine::isHitting);
    EXPECT_EQ(CueEngine::startP, Vector2D(100, 189));
    EXPECT_EQ(CueEngine::endP, Vector2D(276, 189));
    EXPECT_TRUE(CueEngine::gbAngle);
    EXPECT_TRUE(CueEngine::aimBall);
    EXPECT_TRUE(CueEngine::firstHitBall);
    EXPECT_EQ(CueEngine::hitBallNumber, 3);
    EXPECT_EQ(CueEngine::hitBallRenderType, 1);
    EXPECT_EQ(CueEngine::targetBallPos, Vector2D(300, 189));
    // Straight legs end exactly at the next contacts: the right cushion's line of centres.
    EXPECT_NEAR(CueEngine::targetBallVeloPos.x, 642, 1e-9);
    EXPECT_TRUE(CueEngine::targetBallWithStar);
    EXPECT_NEAR(CueEngine::targetHitPos.x, 642, 1e-9);
    EXPECT_TRUE(CueEngine::hasTargetHitVelo);
    EXPECT_NEAR(CueEngine::guideBallVeloPos.x, 642, 1e-9);  // the cue ball follows on, ignoring ball 3
    EXPECT_EQ(cue->positionX(), 100);
}

TEST_F(CueEngineTest, SoftShotStopsShort) {
    add(3, 600, 189);
    BallPtr cue = cueAt(100, 189, 1, 0);
    CueEngine::updateAim(*cue, {0, 0}, 2, 0.033, true, true);
    EXPECT_FALSE(CueEngine::isHitting);
    EXPECT_GT(CueEngine::endP.x, 100);
    EXPECT_LT(CueEngine::endP.x, 130);
    EXPECT_FALSE(CueEngine::gbAngle);
    EXPECT_FALSE(CueEngine::aimBall);
    EXPECT_FALSE(CueEngine::hasGuideBallSecondVelo);
    EXPECT_FALSE(CueEngine::hasSecondBall);
    EXPECT_EQ(CueEngine::hitBallNumber, -1);
    EXPECT_EQ(CueEngine::hitBallRenderType, -1);
}

TEST_F(CueEngineTest, CushionFirstWithAndWithoutTheSecondLeg) {
    add(5, 300, 60);
    BallPtr cue = cueAt(300, 100, 0, 1);
    CueEngine::updateAim(*cue, {0, 0}, 100, 0.033, false, false);
    EXPECT_TRUE(CueEngine::gbAngle);
    EXPECT_FALSE(CueEngine::aimBall);
    EXPECT_FALSE(CueEngine::firstHitBall);
    EXPECT_EQ(CueEngine::hitBallNumber, -1);
    EXPECT_NEAR(CueEngine::endP.y, 332, 1e-9);
    CueEngine::updateAim(*cue, {0, 0}, 100, 0.033, true, false);
    EXPECT_TRUE(CueEngine::aimBall);
    EXPECT_EQ(CueEngine::hitBallNumber, 5);
    EXPECT_FALSE(CueEngine::firstHitBall);
    EXPECT_FALSE(CueEngine::hasSecondBall);
    EXPECT_TRUE(CueEngine::hasGuideBallSecondVelo);
    EXPECT_EQ(CueEngine::targetBallPos, Vector2D(300, 60));
}

TEST_F(CueEngineTest, StruckBallThenASecondBall) {
    add(3, 200, 201);
    BallPtr cue = cueAt(100, 189, 1, 0);
    CueEngine::updateAim(*cue, {0, 0}, 60, 0.033, false, false);
    ASSERT_TRUE(CueEngine::gbAngle);
    // Put ball 9 on the cue ball's deflected path, halfway to its next contact.
    const Vector2D a = CueEngine::endP, b = CueEngine::guideBallVeloPos;
    add(9, (a.x + b.x) / 2, (a.y + b.y) / 2);
    CueEngine::updateAim(*cue, {0, 0}, 60, 0.033, true, false);
    EXPECT_EQ(CueEngine::hitBallNumber, 3);
    EXPECT_TRUE(CueEngine::hasSecondBall);
    EXPECT_EQ(CueEngine::secendTargetBallPos, Vector2D((a.x + b.x) / 2, (a.y + b.y) / 2));
}

TEST_F(CueEngineTest, PocketMouthAtBothStepSizes) {
    // A roll straight into the corner pocket from just outside its capture circle: the fine step
    // sees the capture, the coarse step carries the ball across the circle to the pocket's back.
    const double d = 1 / std::sqrt(2.0);
    BallPtr cue = cueAt(28 + 17 * d, 29 + 17 * d, -d, -d);
    CueEngine::updateAim(*cue, {0, 0}, 12, 0.033, false, false);
    EXPECT_TRUE(CueEngine::isHitting);
    EXPECT_FALSE(CueEngine::gbAngle);
    CueEngine::updateAim(*cue, {0, 0}, 12, 0.33, false, false);
    EXPECT_TRUE(CueEngine::isHitting);
    EXPECT_TRUE(CueEngine::gbAngle);
}

struct BallState {
    double v[14];
    int state, number, collisions;
};

BallState capture(const BallData& b) {
    BallState s{};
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

struct AimResult {
    bool flags[9];
    int hit[2];
    Vector2D points[12];
};

AimResult result() {
    return {
        {CueEngine::isHitting, CueEngine::gbAngle, CueEngine::firstHitBall, CueEngine::aimBall,
         CueEngine::targetBallWithStar, CueEngine::hasGuideBallSecondVelo, CueEngine::hasSecondBall,
         CueEngine::hasThirdBall, CueEngine::hasTargetHitVelo},
        {CueEngine::hitBallNumber, CueEngine::hitBallRenderType},
        {CueEngine::startP, CueEngine::endP, CueEngine::guideBallVeloPos, CueEngine::guideBallSecendVeloPos,
         CueEngine::targetBallPos, CueEngine::targetBallVeloPos, CueEngine::targetHitPos,
         CueEngine::targetHitVeloPos, CueEngine::secendTargetBallPos, CueEngine::secendTargetBallVeloPos,
         CueEngine::thirdTargetBallPos, CueEngine::thirdTargetBallVeloPos}};
}

bool samePoint(const Vector2D& a, const Vector2D& b) {
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0;
}

TEST_F(CueEngineTest, PredictionsLeaveTheTableUntouchedAndRepeat) {
    common::SeededRandom rng(424242);
    for (int layout = 0; layout < 3000; ++layout) {
        set.clear();
        PoolDatas::setBalls({}, nullptr);
        const int n = 1 + static_cast<int>(rng.next() * 15);
        for (int i = 1; i <= n; ++i) {
            const double x = 47 + rng.next() * 594, y = 47 + rng.next() * 284;
            add(i, x, y, i == 7 ? 3 : 1);
        }
        const double ang = rng.next() * 6.283185307179586;
        BallPtr cue = cueAt(47 + rng.next() * 594, 47 + rng.next() * 284, common::DetTrig::cos(ang),
                            common::DetTrig::sin(ang));
        const int power = static_cast<int>(rng.next() * 160);
        const Vector2D spin((rng.next() - 0.5) * 1.2, (rng.next() - 0.5) * 1.2);
        const double step = (layout % 2) ? 0.033 : 0.33;
        const bool g = rng.next() < 0.5, t = rng.next() < 0.5;
        std::vector<BallState> before;
        for (auto& b : PoolDatas::balls) before.push_back(capture(*b));
        CueEngine::updateAim(*cue, spin, power, step, g, t);
        const AimResult first = result();
        CueEngine::updateAim(*cue, spin, power, step, g, t);
        const AimResult second = result();
        for (size_t i = 0; i < PoolDatas::balls.size(); ++i) {
            BallState now = capture(*PoolDatas::balls[i]);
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
