/*
 * Tests a simulator that plays a list of shots on a plain list of ball positions and returns the
 * final layout with a record of each shot. The fixture supplies a configured table and helpers
 * that build layouts and shots and look balls up in results. One test plays the same shot through
 * the live stepper and demands identical positions. The others cover pocketed and misplaced cue
 * balls, refused input, repeatability, isolation from the world's own balls, and a long seeded run
 * in which each shot starts from the layout the last one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "billiard/ball/PoolDatas.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/DetTrig.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using common::Vector2D;
using uitls::BallUtils;

namespace {

class SimTest : public ::testing::Test {
  protected:
    // Each test plays on a table of its own.
    billiard::TableWorld world;
    // Both configs must be in place before a test body runs: the engine refuses a world without
    // them, as WithoutGeometryNothingIsSteppedOrReplayed checks.
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
    }

    // Racks real balls in the world, copies them out as plain values, then releases them, so the
    // result does not depend on live balls. The cue ball is appended last, so low indexes such as
    // layout[2] are object balls.
    std::vector<BallSimpleDataVo> rack(std::uint64_t seed) {
        common::SeededRandom rng(seed);
        BallsDataVo vo = BallUtils::init8Balls(world, nullptr, &rng);
        std::vector<BallPtr> all = vo.balls;
        all.push_back(vo.guideBall);
        std::vector<BallSimpleDataVo> out;
        for (auto& b : all)
            out.push_back({b->number(), b->state(), b->renderType(), b->positionX(), b->positionY()});
        world.releaseBallDatas(all);
        return out;
    }
    // Scales (dx, dy) to unit length, so callers can pass any direction but zero: (-1, -1) becomes
    // about (-0.707, -0.707). A zero direction would give 0 / 0, a NaN.
    static HittingBallVo shot(double x, double y, double dx, double dy, int power, Vector2D spin = {}) {
        HittingBallVo r;
        const double l = std::sqrt(dx * dx + dy * dy);
        r.guideBallPosition = {x, y};
        r.velocity = {dx / l, dy / l};
        r.power = power;
        r.guideBallPoint = spin;
        return r;
    }
    // The pointer refers into v, so it is good only while that vector lives unchanged. Null means
    // the ball is not in the layout, which is how the tests see that it left the table.
    static const BallSimpleDataVo* find(const std::vector<BallSimpleDataVo>& v, int number) {
        for (auto& s : v)
            if (s.number == number) return &s;
        return nullptr;
    }
};

// The live table: the stepper on the global set, one step per tick, captured balls dropped.
std::vector<BallSimpleDataVo> playLive(TableWorld& world, const std::vector<BallSimpleDataVo>& layout,
                                       const HittingBallVo& r) {
    BallUtils::initBallsFromBallSimpleDatas(world, layout);
    CollisionEngine::strikeCueBall(world, *world.guideBall, r, r.power);
    // Each call advances one tick, and the first false ends the shot. Captured balls are dropped
    // between ticks, before the next call sees them.
    while (CollisionEngine::runBallCollision(world, PoolDatas::timerMileSec)) {
        for (auto& b : world.balls)
            if (b->state() == BallData::nSTATE_IN_POCKET) b->dropPocket();
    }
    std::vector<BallSimpleDataVo> out;
    // The filter also leaves out a ball captured in the tick that ended the loop, which never
    // reached dropPocket.
    for (auto& b : world.balls)
        if (b->state() == BallData::nSTATE_IN_PLAY)
            out.push_back({b->number(), 1, b->renderType(), b->positionX(), b->positionY()});
    return out;
}

TEST_F(SimTest, SingleShotMatchesTheLiveTableBallForBall) {
    const auto layout = rack(3);
    const HittingBallVo r = shot(162, 189.7, 1, 0.002, 140, {0.1, -0.2});
    SimRunResult sim = SimCollisionEngine::run(world, layout, {r});
    ASSERT_TRUE(sim.ok) << sim.error;
    const auto live = playLive(world, layout, r);
    // Stops here on a mismatch, since the loop below indexes both lists by the live count.
    ASSERT_EQ(sim.balls.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(sim.balls[i].number, live[i].number);
        // Exact equality on purpose: a tolerance would hide the two paths starting to drift apart.
        EXPECT_EQ(sim.balls[i].positionX, live[i].positionX);
        EXPECT_EQ(sim.balls[i].positionY, live[i].positionY);
    }
    EXPECT_EQ(SimCollisionEngine::setDatasAndStartRun(world, layout, {r}).size(), sim.balls.size());
    // These two rule out an empty match, where both paths agree only because nothing happened. A
    // first hit of at least 1 means an object ball was struck, as the cue ball is number 0.
    EXPECT_GT(sim.shots[0].steps, 10);
    EXPECT_GE(sim.shots[0].firstBallHit, 1);
}

TEST_F(SimTest, PocketedCueBallReturnsAtTheNextRecordsPosition) {
    std::vector<BallSimpleDataVo> layout = {{5, 1, 1, 400, 200}, {0, 1, 1, 100, 101}};
    // The cue ball runs down the diagonal into the corner, well away from ball 5 at (400, 200), so
    // it is the only ball to drop.
    const HittingBallVo scratch = shot(100, 101, -1, -1, 30);
    SimRunResult one = SimCollisionEngine::run(world, layout, {scratch});
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(find(one.balls, 0), nullptr);
    ASSERT_EQ(one.shots[0].pocketed.size(), 1u);
    EXPECT_EQ(one.shots[0].pocketed[0], 0);
    // The second record puts the cue ball back at (250, 150) and plays it straight along +y. Its x
    // must therefore stay exactly 250 while y grows.
    SimRunResult two = SimCollisionEngine::run(world, layout, {scratch, shot(250, 150, 0, 1, 1)});
    ASSERT_TRUE(two.ok);
    const BallSimpleDataVo* cue = find(two.balls, 0);
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->positionX, 250);
    EXPECT_GT(cue->positionY, 150);
}

TEST_F(SimTest, PocketedSnapshotsStayOffAndAllSixteenSlotsPlay) {
    auto layout = rack(5);
    layout[2].state = BallData::nSTATE_POCKETED;
    const int gone = layout[2].number;
    // Power 1 keeps the shot too weak to pocket anything, so the count of 15 reflects only the one
    // ball marked as pocketed.
    SimRunResult r = SimCollisionEngine::run(world, layout, {shot(162, 189, 0, 1, 1)});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.balls.size(), 15u);
    EXPECT_EQ(find(r.balls, gone), nullptr);
    layout[2].state = 1;
    r = SimCollisionEngine::run(world, layout, {shot(162, 189, 0, 1, 1)});
    EXPECT_EQ(r.balls.size(), 16u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(r.balls[i].number, layout[i].number);  // slot order
}

TEST_F(SimTest, OutsideCuePositionIsPulledInAndZeroPowerPlaysAsThirty) {
    std::vector<BallSimpleDataVo> layout = {{0, 1, 1, 300, 200}};
    // The record's position replaces the layout's (300, 200), and x = 10 is then moved to the
    // nearest allowed 46.001. The shot has no x component, so that value survives to the end and
    // can be compared exactly.
    SimRunResult r = SimCollisionEngine::run(world, layout, {shot(10, 189, 0, 1, 1)});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.balls.size(), 1u);
    EXPECT_EQ(r.balls[0].positionX, 46.001);
    EXPECT_GT(r.balls[0].positionY, 189);
    // Equal end positions would also hold if neither ball had moved, hence the last check against
    // the starting x.
    SimRunResult zero = SimCollisionEngine::run(world, layout, {shot(300, 200, 1, 0, 0)});
    SimRunResult thirty = SimCollisionEngine::run(world, layout, {shot(300, 200, 1, 0, 30)});
    ASSERT_EQ(zero.balls.size(), 1u);
    ASSERT_EQ(thirty.balls.size(), 1u);
    EXPECT_EQ(zero.balls[0].positionX, thirty.balls[0].positionX);
    EXPECT_NE(zero.balls[0].positionX, 300);  // it moved
}

TEST_F(SimTest, BallRestingInACaptureZoneIsTakenAtTheEnd) {
    // Ball 7 rests at (42, 32), about 14.3 from (28, 29). The cue ball rolls away from it, so
    // nothing sets it moving and its capture must come from a check on resting balls.
    std::vector<BallSimpleDataVo> layout = {{7, 1, 1, 28 + 14, 29 + 3}, {0, 1, 1, 300, 200}};
    SimRunResult r = SimCollisionEngine::run(world, layout, {shot(300, 200, 1, 0, 1)});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(find(r.balls, 7), nullptr);
    ASSERT_EQ(r.shots[0].pocketed.size(), 1u);
    EXPECT_EQ(r.shots[0].pocketed[0], 7);
}

TEST_F(SimTest, SameInputsSameLayout) {
    const auto layout = rack(11);
    std::vector<HittingBallVo> shots = {shot(162, 189, 1, 0, 150, {0, 0.4}),
                                        shot(300, 100, -1, 0.3, 60, {-0.5, 0})};
    SimRunResult a = SimCollisionEngine::run(world, layout, shots);
    // Uses the same world as the first run, so state left behind by that run would show up here as
    // a difference.
    SimRunResult b = SimCollisionEngine::run(world, layout, shots);
    ASSERT_EQ(a.balls.size(), b.balls.size());
    for (size_t i = 0; i < a.balls.size(); ++i) {
        EXPECT_EQ(a.balls[i].positionX, b.balls[i].positionX);
        EXPECT_EQ(a.balls[i].positionY, b.balls[i].positionY);
    }
}

TEST_F(SimTest, InvalidInputIsRejectedAndNeverSimulated) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case is invalid in one respect only. The spin (0.8, 0.8) has both parts below 1 but a
    // length of about 1.13, so checking the parts one by one would miss it.
    struct Case {
        const char* what;
        HittingBallVo r;
    } cases[] = {
        {"nan position", shot(nan, 100, 1, 0, 10)},
        {"infinite position", shot(100, inf, 1, 0, 10)},
        {"long direction",
         [] {
             // The direction is overwritten after the call because shot would scale (2, 0) back to
             // unit length.
             auto r = shot(100, 100, 1, 0, 10);
             r.velocity = {2, 0};
             return r;
         }()},
        {"zero direction",
         [] {
             auto r = shot(100, 100, 1, 0, 10);
             r.velocity = {0, 0};
             return r;
         }()},
        {"nan direction",
         [&] {
             auto r = shot(100, 100, 1, 0, 10);
             r.velocity = {nan, 0};
             return r;
         }()},
        {"negative power", shot(100, 100, 1, 0, -1)},
        {"too much power", shot(100, 100, 1, 0, 100000)},
        {"spin outside the disc", shot(100, 100, 1, 0, 10, {0.8, 0.8})},
        {"nan spin", shot(100, 100, 1, 0, 10, {nan, 0})},
    };
    std::vector<BallSimpleDataVo> layout = {{0, 1, 1, 300, 200}};
    for (const auto& c : cases) {
        // A valid shot comes first, so an empty ball list proves that the whole request is refused
        // before any shot is played, not just from the bad one onwards.
        SimRunResult r = SimCollisionEngine::run(world, layout, {shot(300, 200, 1, 0, 10), c.r});
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_TRUE(r.balls.empty()) << c.what;
    }
    EXPECT_FALSE(SimCollisionEngine::run(world, layout, {}).ok);
    std::vector<BallSimpleDataVo> noCue = {{3, 1, 1, 300, 200}};
    EXPECT_FALSE(SimCollisionEngine::run(world, noCue, {shot(300, 200, 1, 0, 10)}).ok);
    // One more ball than the sixteen slots.
    std::vector<BallSimpleDataVo> many(17, BallSimpleDataVo{0, 1, 1, 100, 100});
    EXPECT_FALSE(SimCollisionEngine::run(world, many, {shot(300, 200, 1, 0, 10)}).ok);
    // This form returns only the balls, so a refusal shows as an empty list.
    EXPECT_TRUE(SimCollisionEngine::setDatasAndStartRun(world, noCue, {shot(300, 200, 1, 0, 10)}).empty());
}

TEST_F(SimTest, WithoutGeometryNothingIsSteppedOrReplayed) {
    billiard::TableWorld bare;
    std::vector<BallSimpleDataVo> layout = {{0, 1, 1, 300, 200}};
    SimRunResult r = SimCollisionEngine::run(bare, layout, {shot(300, 200, 1, 0, 10)});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    // The ball is in play and moving, so a false from step cannot be put down to there being
    // nothing to move.
    auto b = std::make_shared<BallData>(0, 12);
    b->setState(1);
    b->setVelocity(100, 0);
    EXPECT_FALSE(CollisionEngine::step(bare, {b}, 0.033, nullptr, nullptr));
    EXPECT_EQ(CollisionEngine::findFirstCollisionBallIn(bare, {b}, *b), nullptr);
    // Run on its own, this is the first use of the slots, which take their radius from the geometry.
    EXPECT_FALSE(SimCollisionEngine::updateAllVelocity(0.033));
}

TEST_F(SimTest, GlobalBallSetIsNotTouched) {
    std::vector<BallSimpleDataVo> table = {{0, 1, 1, 200, 200}, {1, 1, 1, 250, 200}};
    BallUtils::initBallsFromBallSimpleDatas(world, table);
    // Copies the pointers, so the later comparison checks that the same ball objects are still
    // there; the position and motion checks then show that they were not written to.
    auto before = world.balls;
    SimCollisionEngine::run(world, rack(2), {shot(162, 189, 1, 0, 150)});
    ASSERT_EQ(world.balls, before);
    EXPECT_EQ(world.balls[0]->positionX(), 200);
    EXPECT_FALSE(world.balls[0]->isMoving());
}

// Seeded random valid shots, one after another from the layout each leaves: every shot ends
// within the cap, and no ball is left outside the table, overlapping another or not a number.
TEST_F(SimTest, RandomShotsStayBoundedAndSane) {
    // Fixed seeds make a failing shot number repeatable.
    common::SeededRandom rng(20261227);
    std::uint64_t rackSeed = 100;
    auto layout = rack(rackSeed);
    int shotsPlayed = 0;
    for (int i = 0; i < 3000; ++i) {
        Vector2D cuePos;
        if (const BallSimpleDataVo* cue = find(layout, 0)) {
            cuePos = {cue->positionX, cue->positionY};
        } else {
            // Ball in hand: find a free spot on a scratch table.
            layout.push_back({0, 1, 1, 313, 193});
            // The search for a free spot needs real balls in the world, so the layout is loaded,
            // the cue ball moved from its first guess of (313, 193), and the result copied back
            // into the layout before the balls are released.
            BallUtils::initBallsFromBallSimpleDatas(world, layout);
            BallUtils::moveBallVaildPosition(world, *world.guideBall);
            cuePos = world.guideBall->positionClone();
            layout.back().positionX = cuePos.x;
            layout.back().positionY = cuePos.y;
            world.releaseAllBalls();
        }
        const double ang = rng.next() * 6.283185307179586;
        // The square root spreads the points evenly over the disc instead of crowding them at its
        // centre, and 0.95 keeps them inside the accepted radius: a draw of 0.25 gives 0.5 * 0.95
        // = 0.475.
        const double sr = std::sqrt(rng.next()) * 0.95, sa = rng.next() * 6.283185307179586;
        HittingBallVo r;
        r.guideBallPosition = cuePos;
        r.velocity = {common::DetTrig::cos(ang), common::DetTrig::sin(ang)};
        // Starts at 1 because a power of 0 would be played as 30.
        r.power = 1 + static_cast<int>(rng.next() * 200);
        r.guideBallPoint = {sr * common::DetTrig::cos(sa), sr * common::DetTrig::sin(sa)};
        // Keep the cue ball's entry in place when it was absent; a layout always has one.
        SimRunResult res = SimCollisionEngine::run(world, layout, {r});
        ASSERT_TRUE(res.ok) << res.error;
        ++shotsPlayed;
        ASSERT_FALSE(res.shots[0].capped) << "shot " << i;
        ASSERT_LT(res.shots[0].steps, SimCollisionEngine::MAX_STEPS_PER_SHOT);
        for (size_t a = 0; a < res.balls.size(); ++a) {
            const auto& A = res.balls[a];
            ASSERT_TRUE(std::isfinite(A.positionX) && std::isfinite(A.positionY)) << "shot " << i;
            ASSERT_TRUE(BallUtils::isBallInRangeWithPosition(world, A.positionX, A.positionY))
                << "shot " << i << " ball " << A.number << " at " << A.positionX << "," << A.positionY;
            // Starting at a + 1 tests each pair once. Centres of touching balls are 24 apart, two
            // radii of 12, and 0.01 is allowed for rounding.
            for (size_t b = a + 1; b < res.balls.size(); ++b) {
                const auto& B = res.balls[b];
                ASSERT_GE(std::hypot(A.positionX - B.positionX, A.positionY - B.positionY), 24 - 0.01)
                    << "shot " << i << " balls " << A.number << " and " << B.number;
            }
        }
        layout = res.balls;
        // With two balls or fewer there is little left to hit, so play goes on with a fresh rack;
        // the first of these uses seed 101.
        if (layout.size() <= 2) layout = rack(++rackSeed);
    }
    EXPECT_EQ(shotsPlayed, 3000);
}

}  // namespace
