/*
 * Checks that turning a ball's orientation has no effect on how it moves. One layout is built
 * twice and both copies are stepped side by side, one turning its balls and one skipping that
 * work, and their states are compared after every step. Both copies run through the same world, so
 * anything the world reports about a step has to be read before the other copy takes its turn. A
 * last test covers the live table, where the attached view decides which balls turn.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SameBallState.h"
#include "billiard/ball/IBallView.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/DetTrig.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using common::Vector2D;

namespace {

using collisiontests::sameState;

// Exact comparison is right here: a matrix that was never turned still holds plain ones and zeros,
// and a tolerance could hide a small turn.
bool isIdentity(const common::SimpleMatrix3D& m) {
    return m.n11 == 1 && m.n22 == 1 && m.n33 == 1 && m.n12 == 0 && m.n13 == 0 && m.n21 == 0 && m.n23 == 0 &&
           m.n31 == 0 && m.n32 == 0;
}

struct Layout {
    std::vector<Vector2D> spots;  // the cue ball last
    HittingBallVo shot;
};

// Makes new balls on each call, so two calls with one layout give independent copies with the same
// start. The last spot becomes ball 0, the others are numbered from 1 in order, and the shot is
// applied once all are placed.
std::vector<BallPtr> build(TableWorld& world, const Layout& l) {
    std::vector<BallPtr> set;
    for (size_t i = 0; i < l.spots.size(); ++i) {
        const bool cue = i + 1 == l.spots.size();
        auto b = std::make_shared<BallData>(cue ? 0 : static_cast<int>(i) + 1, 12);
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setPosition(l.spots[i].x, l.spots[i].y);
        b->setLast_position();
        set.push_back(b);
    }
    CollisionEngine::strikeCueBall(world, *set.back(), l.shot, l.shot.power);
    return set;
}

class OrientationTest : public ::testing::Test {
  protected:
    // Each test plays on a table of its own.
    billiard::TableWorld world;
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
    }

    // Steps the layout twice, turning every spinning ball or none; the two must agree in all but
    // the orientation after every step. Returns the number of steps.
    int compare(const Layout& l, const std::string& what) {
        // Both copies are built before either is stepped, so they begin with the same struck cue
        // ball.
        std::vector<BallPtr> turned = build(world, l), plain = build(world, l);
        ShotBookkeeping bookTurned, bookPlain;
        bool going = true;
        int steps = 0;
        while (going && steps < 5000) {
            going = CollisionEngine::step(world, turned, 0.033, &bookTurned, nullptr, Orientation::All);
            // Must be read before the second step call, which overwrites subSteps in the shared
            // world.
            const int subTurned = world.subSteps;
            const bool goingPlain =
                CollisionEngine::step(world, plain, 0.033, &bookPlain, nullptr, Orientation::Skip);
            ++steps;
            EXPECT_EQ(going, goingPlain) << what << " step " << steps;
            EXPECT_EQ(subTurned, world.subSteps) << what << " step " << steps;
            for (size_t i = 0; i < turned.size(); ++i) {
                if (!sameState(*turned[i], *plain[i])) {
                    ADD_FAILURE() << what << " step " << steps << " ball " << turned[i]->number();
                    // Once the states part, later steps would only repeat the failure, so the
                    // closing checks are skipped too.
                    return steps;
                }
                // Pocketed balls are dropped only after the comparison, and in both copies, so
                // that the next step starts from matching states.
                if (turned[i]->state() == BallData::nSTATE_IN_POCKET) turned[i]->dropPocket();
                if (plain[i]->state() == BallData::nSTATE_IN_POCKET) plain[i]->dropPocket();
            }
        }
        EXPECT_EQ(bookTurned.collisionLineCount, bookPlain.collisionLineCount) << what;
        // The copies hold different objects, so the first ball hit is compared by number, with -1
        // for none.
        EXPECT_EQ(bookTurned.firstCollisionBall ? bookTurned.firstCollisionBall->number() : -1,
                  bookPlain.firstCollisionBall ? bookPlain.firstCollisionBall->number() : -1)
            << what;
        for (const auto& b : plain) EXPECT_TRUE(isIdentity(b->rotation())) << what;
        // Accumulates over all layouts of a test; without one real turn the comparison would prove
        // nothing.
        for (const auto& b : turned) turnedAny = turnedAny || !isIdentity(b->rotation());
        return steps;
    }
    bool turnedAny = false;
};

TEST_F(OrientationTest, BreakAndThreeThousandShotsAreTheSameWithoutTheOrientation) {
    common::SeededRandom rackRng(2026);
    BallsDataVo rack = uitls::BallUtils::init8Balls(world, nullptr, &rackRng);
    Layout brk;
    for (const auto& b : rack.balls) brk.spots.push_back(b->positionClone());
    // The cue ball goes in last, as build expects.
    brk.spots.push_back({162, 190.5});
    brk.shot.guideBallPosition = {162, 190.5};
    brk.shot.velocity = {1, 0};
    brk.shot.power = 150;
    brk.shot.guideBallPoint = {0.05, -0.3};
    EXPECT_GT(compare(brk, "break"), 100);
    ASSERT_TRUE(turnedAny) << "the turned copy must really turn";

    common::SeededRandom r(31);
    long totalSteps = 0;
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        Layout l;
        const int n = 1 + static_cast<int>(r.next() * 15);
        // Runs until there are n + 1 spots, n object balls and the cue ball. The cap on tries
        // keeps a crowded table from looping forever, and whichever spot came last is the cue
        // ball.
        for (int tries = 0; static_cast<int>(l.spots.size()) <= n && tries < 2000; ++tries) {
            const Vector2D p{46.5 + r.next() * 595, 46.5 + r.next() * 285};
            bool free = true;
            // Two radii make 24, so 24.1 leaves a small gap and no pair starts in contact.
            for (const auto& q : l.spots) free = free && std::hypot(p.x - q.x, p.y - q.y) >= 24.1;
            if (free) l.spots.push_back(p);
        }
        const double a = r.next() * 6.283185307179586;
        l.shot.guideBallPosition = l.spots.back();
        l.shot.velocity = {common::DetTrig::cos(a), common::DetTrig::sin(a)};
        l.shot.power = 1 + static_cast<int>(r.next() * 250);
        // Gives offsets from -0.70 to 0.69 in steps of 0.01 on either axis.
        l.shot.guideBallPoint = {std::floor((r.next() - 0.5) * 140) / 100,
                                 std::floor((r.next() - 0.5) * 140) / 100};
        totalSteps += compare(l, "shot " + std::to_string(i));
    }
    EXPECT_GT(totalSteps, 100000);
}

// The live table turns only the balls it shows; the others keep their orientation and move alike.
class CountingView : public IBallView {
  public:
    // The bodies are empty because only the view's presence matters; the test reads the
    // orientation from the ball itself.
    void updateBallView(double, double, const common::Vector3D&, double) override {}
    void resetBall() override {}
    void setBallAlpha(double) override {}
};

TEST_F(OrientationTest, TheLiveTableTurnsTheBallsItShows) {
    CountingView view;
    auto shown = std::make_shared<BallData>(0, 12);
    auto hidden = std::make_shared<BallData>(1, 12);
    for (auto& b : {shown, hidden}) {
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setVelocity(300, 0);
        // 25 * 12 = 300 matches the speed, so the balls roll without sliding.
        b->setW(0, -25, 4);  // rolling with side spin
    }
    // Same x but 150 apart in y, so the balls run side by side without meeting and their x values
    // can be compared directly.
    shown->setPosition(100, 100);
    hidden->setPosition(100, 250);
    shown->setBallView(&view);
    world.setBalls({shown, hidden}, shown);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(CollisionEngine::runBallCollision(world, 0.033));
    EXPECT_FALSE(isIdentity(shown->rotation()));
    EXPECT_TRUE(isIdentity(hidden->rotation()));
    EXPECT_EQ(shown->positionX(), hidden->positionX());
    EXPECT_EQ(shown->velocityX(), hidden->velocityX());
    EXPECT_EQ(shown->wZ(), hidden->wZ());
    // The view is local to this test while the world belongs to the fixture and lives longer, so
    // the pointer is cleared and the balls removed before the view goes away.
    shown->clearBallView();
    world.setBalls({}, nullptr);
}

}  // namespace
