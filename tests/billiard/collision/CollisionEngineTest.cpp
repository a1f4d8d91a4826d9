/*
 * Runs a small table in steps of 0.033 and checks which contact is found first, where the balls
 * end up and how fast they leave. SetUp gives the world its geometry, an empty shot record and a
 * sound recorder, and add() places balls in play. runBallCollision then moves them, notes the
 * first ball hit and the cushion contacts in world.book, and reports impacts to the recorder.
 * findFirstCollisionBall searches ahead for one ball without moving anything, and runTick turns
 * elapsed time into a number of such steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"

using namespace billiard;
using common::Vector2D;

namespace {

// Keeps the strengths of ball contacts in bb and of cushion contacts in bl, in the order played,
// so tests can check both number and loudness.
class RecordingSounds : public ICollisionSounds {
  public:
    void playBBCollision(double v) override { bb.push_back(v); }
    void playBTCLilision(double v) override { bl.push_back(v); }
    std::vector<double> bb, bl;
};

class CollisionEngineTest : public ::testing::Test {
  protected:
    // Each test plays on a table of its own.
    billiard::TableWorld world;
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
        world.book.firstCollisionBall = nullptr;
        world.book.collisionLineCount = 0;
        world.sounds = &sounds;
    }
    // Members are destroyed in reverse order, so sounds goes before world. Clearing the pointer
    // keeps the world from holding the address of a dead object.
    void TearDown() override { world.sounds = nullptr; }
    // Each call passes the whole list again, so balls stand in the world in the order they were
    // added; ties between contacts depend on that order. Only number 0 becomes the guide ball.
    BallPtr add(int number, double x, double y, double vx = 0, double vy = 0) {
        BallPtr b = std::make_shared<BallData>(number, 12);
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setPosition(x, y);
        b->setVelocity(vx, vy);
        balls.push_back(b);
        world.setBalls(balls, number == 0 ? b : world.guideBall);
        return b;
    }
    std::vector<BallPtr> balls;
    RecordingSounds sounds;
};

TEST_F(CollisionEngineTest, CueStopsDeadAndObjectBallSlides) {
    BallPtr obj = add(3, 130, 189);
    // The centres are 30 apart and touch at 24, so the cue ball covers 6 units at 600 per second
    // and hits after 0.01 at x = 106. The object ball has 0.023 left and travels 13.8.
    BallPtr cue = add(0, 100, 189, 600, 0);
    EXPECT_TRUE(CollisionEngine::runBallCollision(world, 0.033));
    EXPECT_EQ(cue->velocityX(), 0);
    EXPECT_EQ(cue->positionX(), 106);
    EXPECT_DOUBLE_EQ(obj->positionX(), 143.8);
    // Friction is applied after the whole step: the distance above was covered at the full 600,
    // and only then does the speed drop by 16.17.
    EXPECT_DOUBLE_EQ(obj->velocityX(), 583.83);
    EXPECT_EQ(world.book.firstCollisionBall, obj.get());
    ASSERT_NE(cue->getFirstCollision(), nullptr);
    // Both balls hold the same contact object, not two equal ones.
    EXPECT_EQ(cue->getFirstCollision(), obj->getFirstCollision());
    EXPECT_DOUBLE_EQ(cue->getFirstCollision()->time, 0.01);
    auto bb = std::static_pointer_cast<BBCollisionPoint>(cue->getFirstCollision());
    // The cue ball is ballA although it was added second; it is the only one of the two that
    // moves.
    EXPECT_EQ(bb->ballA, cue.get());
    EXPECT_EQ(bb->ballB, obj.get());
    EXPECT_EQ(bb->ballPosition, Vector2D(100, 189));  // where the search started, not the contact
    ASSERT_EQ(sounds.bb.size(), 1u);
    // The strength reported is the impact speed divided by 1500, here 0.4.
    EXPECT_DOUBLE_EQ(sounds.bb[0], 600.0 / 1500);
}

TEST_F(CollisionEngineTest, TouchingBallsMeetAtOnce) {
    BallPtr a = add(1, 200, 189, 300, 0);
    BallPtr b = add(2, 224, 189);
    CollisionEngine::runBallCollision(world, 0.033);
    ASSERT_NE(a->getFirstCollision(), nullptr);
    // Centres exactly 24 apart count as a contact after a tiny positive time, not at 0 and not as
    // a miss.
    EXPECT_EQ(a->getFirstCollision()->time, 1e-11);
    EXPECT_EQ(a->velocityX(), 0);
    EXPECT_GT(b->velocityX(), 250);
}

TEST_F(CollisionEngineTest, OverlappingBallsMovingApartAreLeftAlone) {
    // The centres are only 10 apart, well inside two radii. Distance alone must not trigger a
    // contact: a bounce here would turn the balls back into each other.
    BallPtr a = add(1, 200, 189, -100, 0);
    BallPtr b = add(2, 210, 189, 100, 0);
    CollisionEngine::runBallCollision(world, 0.033);
    EXPECT_EQ(a->getFirstCollision(), nullptr);
    EXPECT_LT(a->velocityX(), 0);
    EXPECT_GT(b->velocityX(), 0);
}

TEST_F(CollisionEngineTest, ApproachingPairIsOneEventWithTheEarlierBallAsA) {
    BallPtr a = add(4, 200, 189, 100, 0);
    // The gap of 6 closes at 200 per second, so they meet after 0.03, still within the first step.
    // The second step must not record the same meeting again.
    BallPtr b = add(5, 230, 189, -100, 0);
    b->setW(0, 50, 0);  // the later ball's spin takes no part
    CollisionEngine::runBallCollision(world, 0.033);
    CollisionEngine::runBallCollision(world, 0.033);
    ASSERT_EQ(a->collisionPoints().size(), 1u);
    auto bb = std::static_pointer_cast<BBCollisionPoint>(a->getFirstCollision());
    EXPECT_EQ(bb->ballA, a.get());
    EXPECT_EQ(b->getFirstCollision(), a->getFirstCollision());
    EXPECT_EQ(world.book.firstCollisionBall, a.get());  // neither is the cue ball
}

TEST_F(CollisionEngineTest, EqualTimesKeepTheEventFoundFirst) {
    // This ball and the next lie 12 above and 12 below the cue ball's line at y = 189, so both
    // would be hit at the same moment and only the order of adding decides.
    BallPtr upper = add(6, 230, 201);
    BallPtr lower = add(7, 230, 177);
    BallPtr cue = add(0, 200, 189, 300, 0);
    CollisionEngine::runBallCollision(world, 0.033);
    EXPECT_EQ(world.book.firstCollisionBall, upper.get());
    auto bb = std::static_pointer_cast<BBCollisionPoint>(cue->getFirstCollision());
    EXPECT_EQ(bb->ballB, upper.get());
}

TEST_F(CollisionEngineTest, SubStepCapDropsTheRestOfTheStep) {
    // A cradle of 16 touching balls ending just short of the right cushion: the impulse runs along
    // the row, bounces and runs back, more than 29 contacts in one step.
    const double right = 654 - 12 - 0.001;
    std::vector<BallPtr> row;
    // Ball 15 is at the left end and gets the speed; ball 0 is next to the cushion. Neighbours are
    // exactly 24 apart, so each contact follows the last almost without delay.
    for (int k = 15; k >= 0; --k) row.push_back(add(k, right - 24 * k, 189, k == 15 ? 600 : 0, 0));
    std::vector<Vector2D> before;
    for (auto& b : row) before.push_back(b->positionClone());
    CollisionEngine::runBallCollision(world, 0.033);
    // The limit is reached long before the step's time is used up. The rest of that time is thrown
    // away, which is why no ball gets far below.
    EXPECT_EQ(world.subSteps, 29);
    double maxMove = 0;
    for (size_t i = 0; i < row.size(); ++i)
        maxMove = std::max(maxMove,
                           std::hypot(row[i]->positionX() - before[i].x, row[i]->positionY() - before[i].y));
    EXPECT_LT(maxMove, 0.01);  // 600 units/s would cover 19.8 in a full step
    // Friction still acted for the whole step on whichever ball moves.
    double speed = 0;
    for (auto& b : row) speed = std::max(speed, b->velocityLength());
    // The impulse passes from ball to ball without loss, so the fastest one has 600 less a full
    // step of friction, 16.17, although hardly any distance was covered.
    EXPECT_NEAR(speed, 583.83, 1e-9);
    EXPECT_EQ(world.book.collisionLineCount, 1);
}

TEST_F(CollisionEngineTest, CornerPocketCapturesAtASubStepStart) {
    const double s = 300 / std::sqrt(2.0);
    BallPtr b = add(9, 100, 101, -s, -s);
    int steps = 0;
    // The limit of 100 ends the loop when the ball is never captured, so the state check below
    // fails instead of the test hanging.
    while (b->state() == BallData::nSTATE_IN_PLAY && steps < 100) {
        CollisionEngine::runBallCollision(world, 0.033);
        ++steps;
    }
    ASSERT_EQ(b->state(), BallData::nSTATE_IN_POCKET);
    // The ball keeps the address of an entry in the table's own pocket array. Index lookup goes by
    // that pointer, so the table configuration must live as long as it is used.
    EXPECT_EQ(b->pocketPoint(), &world.tableConfig->POCKET_POS[0]);
    EXPECT_EQ(world.tableConfig->getPointIdxByPoint(b->pocketPoint()), 0);
    EXPECT_GT(b->pocketVelo(), 0);
    EXPECT_FALSE(b->isMoving());
    const double dx = b->positionX() - 28, dy = b->positionY() - 29;
    // The ball stays where it was when captured: less than 15 from (28, 29), which is 225 when
    // squared.
    EXPECT_LT(dx * dx + dy * dy, 225);
    EXPECT_FALSE(CollisionEngine::runBallCollision(world, 0.033));  // takes part in nothing after
}

TEST_F(CollisionEngineTest, RestingBallInCaptureZoneIsNotCapturedByTheStep) {
    // At 7 and 7 from (28, 29) the squared distance is 98, inside the limit of 225. The step
    // passes over a ball at rest, while the direct search still reports the pocket for it.
    BallPtr b = add(9, 35, 36);
    EXPECT_FALSE(CollisionEngine::runBallCollision(world, 0.033));
    EXPECT_EQ(b->state(), BallData::nSTATE_IN_PLAY);
    auto ev = CollisionEngine::findFirstCollisionBall(world, *b);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->kind, CollisionPoint::Kind::Pocket);
    EXPECT_EQ(std::static_pointer_cast<BPocketCollisionPoint>(ev)->point, &world.tableConfig->POCKET_POS[0]);
}

TEST_F(CollisionEngineTest, CushionContactsOfAnyBallAreCounted) {
    add(3, 100, 60, 0, -300);  // object ball into the bottom cushion before any ball contact
    CollisionEngine::runBallCollision(world, 0.033);
    CollisionEngine::runBallCollision(world, 0.033);
    EXPECT_EQ(world.book.collisionLineCount, 1);
    EXPECT_EQ(world.book.firstCollisionBall, nullptr);
    ASSERT_EQ(sounds.bl.size(), 1u);
    // A vertex contact counts like a segment contact: a ball driven straight at the jaw point (320, 34).
    BallPtr v = add(4, 320, 100, 0, -300);
    // The ball touches the point at y = 46, after 54 units; at 300 per second that takes six steps
    // or more, and friction adds to it. Twelve leave enough room.
    for (int i = 0; i < 12; ++i) CollisionEngine::runBallCollision(world, 0.033);
    ASSERT_NE(v->getFirstCollision(), nullptr);
    EXPECT_EQ(v->getFirstCollision()->kind, CollisionPoint::Kind::Point);
    EXPECT_EQ(world.book.collisionLineCount, 2);
}

TEST_F(CollisionEngineTest, FindFirstCollisionBallOnACopy) {
    BallPtr five = add(5, 300, 189);
    // The table's ball 0 lies exactly where the copy starts, and the search must not report it as
    // a contact.
    add(0, 200, 189);
    BallData copy(0, 12);
    copy.setState(BallData::nSTATE_IN_PLAY);
    copy.setPosition(200, 189);
    // With a speed of 1, times are distances: ball 5 is 100 away, less two radii of 12 each, which
    // gives 76.
    copy.setVelocity(1, 0);
    auto ev = CollisionEngine::findFirstCollisionBall(world, copy, std::numeric_limits<double>::infinity());
    ASSERT_NE(ev, nullptr);
    ASSERT_EQ(ev->kind, CollisionPoint::Kind::Ball);
    EXPECT_EQ(std::static_pointer_cast<BBCollisionPoint>(ev)->ballB, five.get());
    EXPECT_EQ(ev->time, 76);
    // The last argument names a ball number to leave out. Without ball 5 the way is free up to the
    // right cushion, 442 units on.
    auto next =
        CollisionEngine::findFirstCollisionBall(world, copy, std::numeric_limits<double>::infinity(), 5);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->kind, CollisionPoint::Kind::Line);
    EXPECT_DOUBLE_EQ(next->time, 654 - 12 - 200);
    EXPECT_EQ(CollisionEngine::findFirstCollisionBall(world, copy, 1), nullptr);  // beyond the window
    EXPECT_EQ(copy.positionX(), 200);                                             // nothing moved
    BallData still(0, 12);
    still.setState(1);
    still.setPosition(200, 189);
    // A ball at rest outside the pockets has no first contact, however long the time window is.
    EXPECT_EQ(CollisionEngine::findFirstCollisionBall(world, still, 100), nullptr);
}

TEST_F(CollisionEngineTest, ShotEndsWithOneFalseAfterTheLastTrue) {
    add(0, 300, 189, 30, 0);
    std::vector<bool> results;
    // The loop stops at the first false, so the last entry is the only one that can be false; 200
    // steps limit a shot that never ends.
    for (int i = 0; i < 200 && (results.empty() || results.back()); ++i)
        results.push_back(CollisionEngine::runBallCollision(world, 0.033));
    ASSERT_GE(results.size(), 2u);
    EXPECT_FALSE(results.back());
    EXPECT_TRUE(results[results.size() - 2]);
    EXPECT_FALSE(world.balls[0]->isMoving());
}

TEST_F(CollisionEngineTest, TickRunsUpToElapsedOverThirtyThreeSteps) {
    BallPtr a = add(1, 100, 100, 200, 50);
    // 100 ms hold three whole intervals of 33, so the table must match three reference steps
    // exactly.
    CollisionEngine::runTick(world, 100);  // 3 steps
    BallData ref(1, 12);
    ref.setState(1);
    ref.setPosition(100, 100);
    ref.setVelocity(200, 50);
    for (int i = 0; i < 3; ++i) {
        // Each step moves with the old speed and slows down afterwards. Swapping the two calls
        // would shift every position and break the exact comparison.
        ref.move(0.033);
        Collision::updateVelocity(ref, 0.033);
    }
    EXPECT_EQ(a->positionX(), ref.positionX());
    EXPECT_EQ(a->positionY(), ref.positionY());
    CollisionEngine::runTick(world, 10);  // less than one interval still runs one step
    // Only positions are compared from here on, so the reference needs no further change of speed.
    ref.move(0.033);
    EXPECT_EQ(a->positionX(), ref.positionX());
}

}  // namespace
