/*
 * Tests the ball helpers on a real table setup: grouping by number, nearest-ball search, legal
 * placement, range and pocket checks, racking and snapshots. The fixture owns a TableWorld, and
 * its add method puts balls into it one by one, so a test builds the position it needs and then
 * calls BallUtils on that world. Balls have radius 12, so two of them touch at a distance of 24, a
 * number many expected values rest on. Some helpers only answer, while others move balls or change
 * their state, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "billiard/ball/IBallView.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using common::Vector2D;
using uitls::BallUtils;

namespace {

// Keeps the last alpha it was given; -1 means that none has arrived.
class AlphaView : public IBallView {
  public:
    void updateBallView(double, double, const common::Vector3D&, double) override {}
    void resetBall() override {}
    void setBallAlpha(double v) override { alpha = v; }
    double alpha = -1;
};

class BallUtilsTest : public ::testing::Test {
  protected:
    // Each test plays on a table of its own.
    billiard::TableWorld world;
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
    }
    // Hands the whole list to the world again each time, so the new ball counts at once. Number 0
    // becomes the guide ball; other numbers leave the present one in place. The order of the calls
    // is the order of the list, which decides ties.
    BallPtr add(int number, double x, double y, int state = BallData::nSTATE_IN_PLAY) {
        BallPtr b = std::make_shared<BallData>(number, 12);
        b->setState(state);
        b->setPosition(x, y);
        set.push_back(b);
        world.setBalls(set, number == 0 ? b : world.guideBall);
        return b;
    }
    std::vector<BallPtr> set;
};

TEST(BallUtilsGroups, ByNumber) {
    // Solids give 0 and stripes 1, with no upper limit (99 is still 1). The 8 and the cue ball
    // have values of their own, 8 and -2, and a null ball gives -1.
    const int numbers[] = {8, 0, 1, 7, 9, 15, 99};
    const int groups[] = {8, -2, 0, 0, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(BallUtils::get8BallTypeByNumber(numbers[i]), groups[i]) << numbers[i];
    EXPECT_EQ(BallUtils::get8BallType(nullptr), -1);
}

TEST_F(BallUtilsTest, NearestBallFiltersAndTies) {
    BallPtr only = add(3, 100, 100);
    EXPECT_EQ(BallUtils::getNearestBall(world, *only), nullptr);
    BallPtr left = add(4, 80, 100);
    BallPtr right = add(11, 120, 100);
    EXPECT_EQ(BallUtils::getNearestBall(world, *only), left);  // tie: earlier in the list
    // Group 1 leaves out ball 4 and so breaks the tie the other way.
    EXPECT_EQ(BallUtils::getNearestBall(world, *only, 1), right);
    std::vector<int> ex = {4};
    EXPECT_EQ(BallUtils::getNearestBall(world, *only, -1, false, &ex), right);
    // At distance 1 the cue ball is by far the nearest, but it counts only when the fourth
    // argument is true.
    BallPtr cue = add(0, 101, 100);
    EXPECT_EQ(BallUtils::getNearestBall(world, *only), left);
    EXPECT_EQ(BallUtils::getNearestBall(world, *only, -1, true), cue);
    // Nearer still, at 0.5, but pocketed, so it is passed over unless the last argument asks for
    // such balls.
    BallPtr gone = add(5, 100, 99.5, BallData::nSTATE_POCKETED);
    EXPECT_EQ(BallUtils::getNearestBall(world, *only, -1, true), cue);
    EXPECT_EQ(BallUtils::getNearestBall(world, *only, -1, true, nullptr, true), gone);
}

TEST_F(BallUtilsTest, PlacementPushesAlongTheLineOfCentres) {
    BallPtr other = add(5, 300, 200);
    BallPtr cue = add(0, 310, 200);
    BallUtils::moveBallVaildPosition(world, *cue);
    // The balls are 10 apart and need 24. The cue ball goes to 300 + 24 + 0.1, and the other ball
    // stays where it is.
    EXPECT_DOUBLE_EQ(cue->positionX(), 324.1);  // 24 + 0.01 * 10 from the other
    EXPECT_EQ(cue->positionY(), 200);
    EXPECT_EQ(other->positionX(), 300);
}

TEST_F(BallUtilsTest, PlacementClampsIntoTheField) {
    struct Case {
        // Centres must stay 12.001 inside the field edges, which gives 46.001 to 641.999 across
        // and 46.001 to 331.999 down. The second case is exactly on the limit and must not move;
        // the third is outside on both axes.
        double x, y, ex, ey;
    } cases[] = {{40, 200, 46.001, 200}, {300, 331.999, 300, 331.999}, {700, -5, 641.999, 46.001}};
    for (const auto& c : cases) {
        BallData b(0, 12);
        b.setState(1);
        b.setPosition(c.x, c.y);
        BallUtils::moveBallVaildPosition(world, b);
        EXPECT_DOUBLE_EQ(b.positionX(), c.ex) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(b.positionY(), c.ey) << c.x << "," << c.y;
    }
}

// With equal centres there is no line to push along, and dividing by the zero distance would give
// NaN, hence the test for a finite x.
TEST_F(BallUtilsTest, PlacementOnTopOfABallPushesAlongX) {
    add(5, 300, 200);
    BallPtr cue = add(0, 300, 200);
    BallUtils::moveBallVaildPosition(world, *cue);
    EXPECT_TRUE(std::isfinite(cue->positionX()));
    EXPECT_GE(std::hypot(cue->positionX() - 300, cue->positionY() - 200), 24);
    EXPECT_EQ(cue->positionY(), 200);
}

TEST_F(BallUtilsTest, PlacementEndsOnACrowdedTableAtAFreeLegalSpot) {
    // Balls packed around the reset spot so that the pushes keep landing on another ball.
    int n = 1;
    // Fills three columns, x = 265, 289 and 313, with five touching balls each; the limit of 15
    // leaves the two right columns empty. The cue ball starts exactly on top of one of them.
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            if (n < 16) add(n++, 313 + i * 24.0, 193 + j * 24.0);
    BallPtr cue = add(0, 313, 193);
    BallUtils::moveBallVaildPosition(world, *cue);
    EXPECT_FALSE(BallUtils::isOutOfTable(world, *cue));
    for (const BallPtr& b : world.balls)
        if (b != cue) {
            EXPECT_GE(BallUtils::get2BallsDist(*b, *cue), 24) << b->number();
        }
}

TEST_F(BallUtilsTest, MoveOutBallClampsOnlyBallsOutside) {
    BallData b(1, 12);
    b.setPosition(20, 400);
    BallUtils::moveOutBall(world, b);
    EXPECT_EQ(b.positionX(), 46.001);
    EXPECT_EQ(b.positionY(), 344 - 12.001);
    // A ball exactly on the limit counts as inside.
    b.setPosition(46.001, 100);
    BallUtils::moveOutBall(world, b);
    EXPECT_EQ(b.positionX(), 46.001);
}

TEST_F(BallUtilsTest, RangeAndPocketTests) {
    EXPECT_TRUE(BallUtils::isBallInRangeWithPosition(world, 19, 19));
    EXPECT_FALSE(BallUtils::isBallInRangeWithPosition(world, 18.9, 100));
    EXPECT_FALSE(BallUtils::isBallInRangeWithPosition(world, 100, 359.1));
    // The catch distance is 15 and exclusive: 14.9 from the pocket point falls in, 15 does not.
    BallPtr near = add(1, 28 + 14.9, 29);
    BallPtr edge = add(2, 28 + 15, 29);
    EXPECT_TRUE(BallUtils::isBallInPocket(world, *near));
    // The check is not a plain question: on a hit it changes the state and stores a pointer to the
    // config's own pocket point.
    EXPECT_EQ(near->state(), BallData::nSTATE_IN_POCKET);
    EXPECT_EQ(near->pocketPoint(), &world.tableConfig->POCKET_POS[0]);
    EXPECT_FALSE(BallUtils::isBallInPocket(world, *edge));
    EXPECT_TRUE(BallUtils::isBallInPocket(world, *near));  // not in play any more
    // Far off the table, yet in range, because the place of a ball out of play does not matter. It
    // also counts below as the second pocketed ball.
    BallPtr off = add(3, 1000, 1000, BallData::nSTATE_POCKETED);
    EXPECT_TRUE(BallUtils::isBallInRange(world, *off));
    EXPECT_EQ(BallUtils::countInPocketBalls(world), 2);
}

TEST_F(BallUtilsTest, RackLayout) {
    // The order is random, so the fixed rules of the rack are tried with 40 seeds.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        common::SeededRandom rng(seed);
        BallsDataVo vo = BallUtils::init8Balls(world, nullptr, &rng);
        ASSERT_EQ(vo.balls.size(), 15u);
        EXPECT_EQ(vo.ballCount, 15u);
        EXPECT_EQ(vo.setSpace, 12);
        EXPECT_EQ(vo.guideBall->number(), 0);
        EXPECT_EQ(vo.guideBall->positionClone(), Vector2D(162, 189));
        std::set<int> numbers;
        for (auto& b : vo.balls) {
            numbers.insert(b->number());
            EXPECT_EQ(b->state(), 1);
        }
        EXPECT_EQ(numbers.size(), 15u);
        // Index 4 is the middle of the third row, on the centre line, at 455 plus two row spacings
        // of 12 * sqrt(3), about 20.785.
        EXPECT_EQ(vo.balls[4]->number(), 8);
        EXPECT_EQ(vo.balls[4]->positionX(), 496.56921938165306);
        EXPECT_EQ(vo.balls[4]->positionY(), 189);
        EXPECT_EQ(vo.balls[0]->positionClone(), Vector2D(455, 189));
        // Indices 10 and 14 are the back corners: one must be a solid and the other a stripe,
        // either way round.
        const int g10 = BallUtils::get8BallType(vo.balls[10].get());
        const int g14 = BallUtils::get8BallType(vo.balls[14].get());
        EXPECT_TRUE((g10 == 0 && g14 == 1) || (g10 == 1 && g14 == 0)) << seed;
        // Back row: a tiny offset only.
        EXPECT_GE(vo.balls[10]->positionX(), 455 + 4 * 20.784609690826528 - 1e-9);
        EXPECT_LT(vo.balls[10]->positionX(), 455 + 4 * 20.784609690826528 + 0.00001 + 1e-9);
        // The back row starts 48 from the centre line and steps by 24, so its fourth ball is at
        // 237 - 72 = 165.
        EXPECT_EQ(vo.balls[13]->positionY(), 189 + 48 - 72);
        // Row x by repeated addition of the row spacing.
        const double rowX[4] = {455, 475.7846096908265, 496.56921938165306, 517.3538290724796};
        const int rowOf[10] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(vo.balls[i]->positionX(), rowX[rowOf[i]]) << i;
        world.releaseBallDatas(vo.balls);
        world.releaseBallData(vo.guideBall);
    }
    common::SeededRandom a(9), b(9);
    BallsDataVo ra = BallUtils::init8Balls(world, nullptr, &a);
    // The same seed must give the same rack, so the numbers are noted before the balls are
    // released.
    std::vector<int> order;
    for (auto& x : ra.balls) order.push_back(x->number());
    world.releaseBallDatas(ra.balls);
    BallsDataVo rb = BallUtils::init8Balls(world, nullptr, &b);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(rb.balls[i]->number(), order[i]);
}

// A source that breaks its [0, 1) promise (returns 1, or NaN) still gives a full rack.
class EdgeSource : public common::IRandomSource {
  public:
    // Starts with NaN, then alternates with 1. Scaled to an index, 1 would point just past the
    // end, and converting NaN to an integer is undefined.
    double next() override { return (n++ % 2) ? 1.0 : std::nan(""); }
    int n = 0;
};

TEST_F(BallUtilsTest, RackFromASourceOutsideItsRangeStaysInside) {
    EdgeSource src;
    BallsDataVo vo = BallUtils::init8Balls(world, nullptr, &src);
    ASSERT_EQ(vo.balls.size(), 15u);
    std::set<int> numbers;
    for (auto& b : vo.balls) numbers.insert(b->number());
    EXPECT_EQ(numbers.size(), 15u);
    EXPECT_EQ(vo.balls[4]->number(), 8);
}

TEST_F(BallUtilsTest, RackFromSnapshots) {
    std::vector<BallSimpleDataVo> snaps(3);
    snaps[0].number = 3;
    // State 3 survives the loading, but render type 2 comes out as 1 for this ball.
    snaps[0].state = 3;
    snaps[0].renderType = 2;
    snaps[0].positionX = 100;
    snaps[1].number = 0;
    snaps[1].state = 1;
    snaps[1].positionX = 222;
    snaps[1].positionY = 111;
    snaps[2].number = 9;
    snaps[2].state = 1;
    BallsDataVo vo = BallUtils::init8Balls(world, &snaps);
    EXPECT_EQ(vo.ballCount, 15u);
    // The snapshot with number 0 becomes the guide ball and is not in the list, while ballCount
    // stays at 15 however few balls are given.
    ASSERT_EQ(vo.balls.size(), 2u);
    EXPECT_EQ(vo.balls[0]->renderType(), 1);
    EXPECT_EQ(vo.balls[0]->state(), 3);
    EXPECT_EQ(vo.guideBall->positionClone(), Vector2D(222, 111));
}

TEST_F(BallUtilsTest, SnapshotsInAndOut) {
    std::vector<BallSimpleDataVo> snaps(3);
    // The fields are number, state, render type, x and y. All three come in with state 3, but this
    // loader puts every ball back to state 1, and it keeps the cue ball in the list.
    snaps[0] = {4, 3, 1, 100, 100};
    snaps[1] = {13, 3, 3, 200, 100};
    snaps[2] = {0, 3, 1, 300, 100};
    BallUtils::initBallsFromBallSimpleDatas(world, snaps);
    ASSERT_EQ(world.balls.size(), 3u);
    for (auto& b : world.balls) EXPECT_EQ(b->state(), 1);
    EXPECT_EQ(world.guideBall, world.balls[2]);
    EXPECT_EQ(world.balls[0]->last_positionX(), 100);
    world.balls[0]->setState(3);
    world.balls[2]->setState(3);
    std::vector<BallSimpleDataVo> out;
    BallUtils::genCurrBallSimpleVos(world, &out);
    ASSERT_EQ(out.size(), 2u);  // the pocketed cue ball stays, the pocketed object ball goes
    EXPECT_EQ(out[0].number, 13);
    EXPECT_EQ(out[0].renderType, 3);
    EXPECT_EQ(out[1].number, 0);
    EXPECT_EQ(out[1].state, 3);
    BallUtils::genCurrBallSimpleVos(world, &out, false);
    // Three and not five: the output is emptied before it is filled.
    EXPECT_EQ(out.size(), 3u);
    // A null output is accepted.
    BallUtils::genCurrBallSimpleVos(world, nullptr);
    // The cue ball is left out of the count unless the second argument is false.
    EXPECT_EQ(BallUtils::countInPocketBalls(world), 1);
    EXPECT_EQ(BallUtils::countInPocketBalls(world, false), 2);
}

TEST_F(BallUtilsTest, GuideBallAndOverlapMark) {
    BallPtr g = BallUtils::initGuideBall(world);
    EXPECT_EQ(g->positionClone(), Vector2D(162, 189));
    EXPECT_EQ(g->state(), 1);
    add(2, 180, 189);
    BallPtr moving = add(0, 160, 189);
    AlphaView view;
    moving->setBallView(&view);
    // At 160 the ball is 20 from ball 2, less than the 24 of two touching balls, so it is marked
    // with 0.99. At 100 it is clear and goes back to 1.
    BallUtils::setBallAlphaAsMove(world, *moving);
    EXPECT_EQ(view.alpha, 0.99);
    moving->setPosition(100, 189);
    BallUtils::setBallAlphaAsMove(world, *moving);
    EXPECT_EQ(view.alpha, 1);
    // The view lives on the stack and is destroyed before the ball, so the ball must let go of it
    // first.
    moving->clearBallView();
}

}  // namespace
