/*
 * Runs the table's move timer on a virtual clock and checks when it steps the balls, starts drops
 * and tells the rules that a shot is over. Exact motion is checked against a second cue ball that
 * gets the same strike and is stepped by hand with the same engine. A finish goes out when the
 * balls are at rest and no drop is pending, whichever comes last. Starting a game makes a settling
 * run that sends a finish of its own, so counts of finishes in these tests begin at 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TableTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/ball/PoolDatas.h"

using namespace billiard;
using billiard::testing::TableTestEnv;
using common::Vector2D;

namespace {

class TableLoopTest : public TableTestEnv {
  protected:
    // The cue ball alone, or with the given object balls; nothing moves.
    BallPtr cueAt(double x, double y, std::vector<BallPtr> others = {}) {
        // Ball 0 is the cue ball and is handed to lay() apart from the object balls.
        auto cue = ball(0, x, y);
        lay(others, cue);
        return cue;
    }

    // The same shot on a private copy of a ball, stepped by hand.
    static BallPtr referenceOf(const HittingBallVo& vo) {
        auto ref = std::make_shared<BallData>(0, 12);
        ref->setState(BallData::nSTATE_IN_PLAY);
        CollisionEngine::strikeCueBall(billiard::gameTable(), *ref, vo, vo.power);
        return ref;
    }

    // The next tick measures `elapsedMs` since the one before.
    void tickAfter(std::int64_t elapsedMs) {
        // Moves the stored time of the last tick instead of letting time pass. If the clock is at
        // 1000, the timer step is 33 and 99 ms are wanted, the stored time becomes 934 and the
        // tick at 1033 measures 99. It has to be called right after a tick, so that the next one
        // is a full timer step away.
        table->setFrameTime(static_cast<int>(clock->nowMs() + PoolDatas::timerStep - elapsedMs));
        loop.advance(PoolDatas::timerStep, 1);
    }
};

TEST_F(TableLoopTest, FirstTickMeasuresThenEachTickRunsTheStepsItsTimeCovers) {
    makeTable();
    auto cue = cueAt(200, 190);
    startGame(FRIEND_ROOM);
    const auto vo = record(cue->positionClone(), {1, 0.3}, 100);
    std::vector<BallPtr> ref{referenceOf(vo)};
    strikeRecord(vo);
    ASSERT_EQ(strikes(), 1u);

    // The first tick has no earlier time to subtract, so it just stores its own. Tests that use
    // tickAfter() spend this tick first.
    loop.advance(PoolDatas::timerStep, 1);
    EXPECT_EQ(cue->positionClone(), vo.guideBallPosition) << "the first tick of a run steps nothing";
    EXPECT_NE(table->frameTime(), 0);

    struct Case {
        std::int64_t elapsedMs;
        int steps;
    } cases[] = {{20, 1}, {66, 2}, {1000, 30}, {33, 1}};
    // The cases follow whole steps of 33 ms with a minimum of one: 1000 / 33 gives 30 and 66 gives
    // 2, while 20 still runs one. The runs add up, so an error in one case would show in those
    // after it too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        tickAfter(c.elapsedMs);
        for (int i = 0; i < c.steps; ++i)
            CollisionEngine::step(billiard::gameTable(), ref, PoolDatas::timerMileSec, nullptr, nullptr);
        EXPECT_EQ(cue->positionClone(), ref[0]->positionClone());
        EXPECT_EQ(cue->velocityClone(), ref[0]->velocityClone());
    }
}

TEST_F(TableLoopTest, ABallCapturedInTheFirstOfThreeStepsDropsAfterTheThird) {
    makeTable();
    auto one = ball(1, 100, 100);
    auto cue = cueAt(300, 190, {one});
    startGame(FRIEND_ROOM);
    // Into the mouth of the pocket at (28, 29), still rolling: the first step captures it.
    one->setPosition(30, 31);
    one->setVelocity(-1, 0);
    const auto vo = record(cue->positionClone(), {1, 0}, 60);
    std::vector<BallPtr> ref{referenceOf(vo)};
    strikeRecord(vo);
    loop.advance(PoolDatas::timerStep, 1);  // measures
    const int updatesBefore = layer.view(1)->updates;

    // 99 ms cover three steps in a single tick, so the capture in the first step is followed by
    // two more before the tick returns.
    tickAfter(99);
    for (int i = 0; i < 3; ++i)
        CollisionEngine::step(billiard::gameTable(), ref, PoolDatas::timerMileSec, nullptr, nullptr);
    ASSERT_EQ(layer.drops.size(), 1u);
    const auto& drop = layer.drops[0];
    EXPECT_EQ(drop.ball, one);
    EXPECT_EQ(drop.point, (Vector2D{28, 29}));
    // Entry 1 is the cue ball here, since the snapshot lists the object ball first. Its matching
    // the reference after three steps shows that drops are held back to the end of the tick.
    EXPECT_EQ(drop.positionsAtStart[1], ref[0]->positionClone()) << "the drop starts after all three steps";
    EXPECT_EQ(one->state(), BallData::nSTATE_POCKETED);
    EXPECT_EQ(layer.view(1)->updates, updatesBefore) << "a captured ball is not redrawn as in play";
    EXPECT_EQ(table->pendingDrops(), 1);
}

TEST_F(TableLoopTest, RestWaitsForEveryDropThenSendsOneFinish) {
    makeTable();
    auto one = ball(1, 100, 100), two = ball(2, 150, 100);
    auto cue = cueAt(300, 190, {one, two});
    startGame(FRIEND_ROOM);
    // This one finish belongs to the settling run of the game's start; the shot's own would make
    // it 2.
    ASSERT_EQ(count(F::BALL_MOVED_FINISH), 1u);
    one->setPosition(30, 31);
    one->setVelocity(-1, 0);
    two->setPosition(658, 349);
    two->setVelocity(1, 0);
    // A weak shot straight down the table keeps the cue ball clear of both object balls and brings
    // it to rest soon.
    strikeRecord(record(cue->positionClone(), {0, 1}, 5));
    // This notification marks the rest of the balls, which here comes while both drops are still
    // running.
    ASSERT_TRUE(runUntil(F::RESET_GUIDE_ANGLE_AND_POW, count(F::RESET_GUIDE_ANGLE_AND_POW) + 1))
        << "the balls come to rest";
    EXPECT_FALSE(table->isMoveTimerRunning());
    ASSERT_EQ(layer.running.size(), 2u);
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u) << "drops are still running";

    // The first end reaches the rules as a pocketed ball but leaves one drop pending, so the
    // finish has to wait for the second.
    layer.endDrop(0);
    EXPECT_EQ(count(F::BALL_IN_POCKET), 1u);
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u);
    layer.endDrop(1);
    ASSERT_EQ(count(F::BALL_MOVED_FINISH), 2u);
    EXPECT_EQ(sounds.volumes("IntoPocket"), (std::vector<double>{1, 1}));
    // A drop end that nothing waits for changes nothing.
    facade().sendNotification(F::BALL_IN_POCKET, one);
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 2u);
    // The stray notification must not push the count below zero, or a later shot would finish one
    // drop too early.
    EXPECT_EQ(table->pendingDrops(), 0);
}

TEST_F(TableLoopTest, DropsEndedBeforeTheRestLetTheRestTickFinishAtOnce) {
    makeTable();
    auto one = ball(1, 100, 100);
    auto cue = cueAt(300, 190, {one});
    startGame(FRIEND_ROOM);
    one->setPosition(30, 31);
    one->setVelocity(-1, 0);
    strikeRecord(record(cue->positionClone(), {1, 0}, 40));
    loop.advance(100, 1);
    ASSERT_EQ(layer.running.size(), 1u);
    layer.endDrop(0);  // long before the cue ball rests
    // With no drop pending but the cue ball still rolling, the end of the drop must not finish the
    // shot.
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u);
    ASSERT_TRUE(runToFinish());
    // The rest and the finish carry the same time, so nothing is waited for once the drops are
    // done.
    EXPECT_EQ(recorder->last(F::BALL_MOVED_FINISH)->atMs, recorder->last(F::RESET_GUIDE_ANGLE_AND_POW)->atMs);
}

TEST_F(TableLoopTest, GameStartSettlesAtTheSecondTickWithThePreviousStrikeCount) {
    makeTable();
    auto cue = cueAt(300, 190, {ball(1, 500, 200)});
    // start() is used in place of startGame(), so that the settling run has not happened yet and
    // can be watched tick by tick.
    start(FRIEND_ROOM);
    const auto t0 = clock->nowMs();
    facade().sendNotification(F::START_PLAY_GAME);
    EXPECT_TRUE(game->inBallMoving());
    EXPECT_FALSE(game->canMoveBall());
    loop.advance(40, 1);
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 0u) << "the first tick only measures";
    loop.advance(60, 1);
    ASSERT_EQ(count(F::BALL_MOVED_FINISH), 1u);
    // Nothing moves, yet the finish needs two ticks: one to store the time and one to find the
    // balls at rest.
    EXPECT_EQ(recorder->last(F::BALL_MOVED_FINISH)->atMs, t0 + 2 * PoolDatas::timerStep);
    EXPECT_EQ(*recorder->lastBody<int>(F::BALL_MOVED_FINISH), 0);
    EXPECT_FALSE(game->inBallMoving());
    EXPECT_TRUE(layer.onLayer[0] && layer.onLayer[1]);

    // A shot at hit count 3, then a new game: its settling rest carries 3.
    facade().sendNotification(F::BEGIN_HITTING_BALL, 0);
    // The strike below goes out with this count, and its finish carries it as the body.
    game->setTotalHittingBallCountAsExistGame(3);
    strikeRecord(record(cue->positionClone(), {1, 0}, 20));
    ASSERT_TRUE(runToFinish());
    EXPECT_EQ(*recorder->lastBody<int>(F::BALL_MOVED_FINISH), 3);
    AbstractGameDataProxy::clearGameData();
    start(FRIEND_ROOM);
    facade().sendNotification(F::START_PLAY_GAME);
    loop.advance(100, 1);
    // Three finishes so far: the first settling, the shot and the second settling. The last still
    // carries 3 although the game data was cleared in between.
    ASSERT_EQ(count(F::BALL_MOVED_FINISH), 3u);
    EXPECT_EQ(*recorder->lastBody<int>(F::BALL_MOVED_FINISH), 3);
}

TEST_F(TableLoopTest, GameOverStopsTheRunAndNoFinishFollows) {
    makeTable();
    auto one = ball(1, 100, 100);
    auto cue = cueAt(300, 190, {one});
    startGame(FRIEND_ROOM);
    strikeRecord(record(cue->positionClone(), {1, 0.2}, 80));
    loop.advance(300, 1);
    ASSERT_TRUE(table->isMoveTimerRunning());
    facade().sendNotification(F::GAME_OVER);
    EXPECT_FALSE(table->isMoveTimerRunning());
    EXPECT_FALSE(game->inBallMoving());
    EXPECT_TRUE(table->isGameOver());
    const auto stoppedAt = cue->positionClone();
    loop.advance(20000, 33);
    // 20 seconds pass with the ball stopped in mid-roll: the run is ended and not merely paused,
    // and the finish count stays at the settling run's 1.
    EXPECT_EQ(cue->positionClone(), stoppedAt);
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u);
    // A strike after the verdict is refused until the game resumes.
    strikeRecord(record(cue->positionClone(), {1, 0}, 50));
    // Still the one strike from before the verdict; the refused one is not counted.
    EXPECT_EQ(strikes(), 1u);
    facade().sendNotification(F::RESUME_GAME);
    EXPECT_FALSE(table->isGameOver());
}

TEST_F(TableLoopTest, GameOverWhileDropsRunSendsNoFinishWhenTheyEnd) {
    makeTable();
    auto one = ball(1, 100, 100);
    auto cue = cueAt(300, 190, {one});
    startGame(FRIEND_ROOM);
    one->setPosition(30, 31);
    one->setVelocity(-1, 0);
    strikeRecord(record(cue->positionClone(), {0, 1}, 3));
    // Waits for the rest first, so that the drop is the one thing still holding up the finish when
    // the game ends.
    ASSERT_TRUE(runUntil(F::RESET_GUIDE_ANGLE_AND_POW, count(F::RESET_GUIDE_ANGLE_AND_POW) + 1));
    ASSERT_EQ(layer.running.size(), 1u);
    facade().sendNotification(F::GAME_OVER);
    layer.endDrop(0);
    // The pocketed ball is still reported after the verdict, but the end of the last drop no
    // longer sends a finish.
    EXPECT_EQ(count(F::BALL_IN_POCKET), 1u);
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u);
}

TEST_F(TableLoopTest, LocalGameInTheBackgroundContinuesExactlyWhereItStopped) {
    makeTable();
    auto one = ball(1, 100, 100);
    auto cue = cueAt(300, 190, {one});
    startGame(LOCAL_ROOM);
    one->setPosition(30, 31);
    one->setVelocity(-1, 0);
    const auto vo = record(cue->positionClone(), {1, 0.25}, 90);
    std::vector<BallPtr> ref{referenceOf(vo)};
    // The object ball is captured in this run as well, so the pause meets a moving cue ball and a
    // running drop at the same time.
    strikeRecord(vo);
    loop.advance(PoolDatas::timerStep, 1);  // measures
    tickAfter(99);                          // three steps
    for (int i = 0; i < 3; ++i)
        CollisionEngine::step(billiard::gameTable(), ref, PoolDatas::timerMileSec, nullptr, nullptr);
    ASSERT_EQ(layer.running.size(), 1u);

    facade().sendNotification(F::APP_DEACTIVATE);
    EXPECT_FALSE(table->isMoveTimerRunning());
    loop.advance(60000, 100);
    // A minute in the background moves nothing: the ball stands where the three steps left it.
    EXPECT_EQ(cue->positionClone(), ref[0]->positionClone());
    facade().sendNotification(F::APP_ACTIVATE);
    EXPECT_TRUE(table->isMoveTimerRunning());
    // The resumption measured its start: the next tick covers 33 ms, not the minute away.
    loop.advance(PoolDatas::timerStep, 1);
    // One reference step for one tick. Had the pause been counted, the tick would have covered
    // 60000 ms and the ball would be far from this point.
    CollisionEngine::step(billiard::gameTable(), ref, PoolDatas::timerMileSec, nullptr, nullptr);
    EXPECT_EQ(cue->positionClone(), ref[0]->positionClone());

    // The drop that ran through the pause still counts.
    layer.endDrop(0);
    ASSERT_TRUE(runToFinish());
    EXPECT_EQ(count(F::BALL_IN_POCKET), 1u);
}

TEST_F(TableLoopTest, OnlineGameInTheBackgroundIsNotResumedOnReturn) {
    makeTable();
    auto cue = cueAt(300, 190);
    startGame(ONLINE_ROOM, false);
    strikeRecord(record(cue->positionClone(), {1, 0}, 90));
    loop.advance(300, 1);
    ASSERT_TRUE(table->isMoveTimerRunning());
    facade().sendNotification(F::APP_DEACTIVATE);
    facade().sendNotification(F::APP_ACTIVATE);
    EXPECT_FALSE(table->isMoveTimerRunning()) << "the scene re-enters the room instead";
    loop.advance(20000, 33);
    // The finish of the settling run remains the only one, since the interrupted shot is not
    // played on.
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u);
}

TEST_F(TableLoopTest, ReviewPausedWhileBallsMoveResumesFromTheSameState) {
    makeTable();
    auto cue = cueAt(300, 190);
    startGame(REVIEW_ROOM);
    const auto vo = record(cue->positionClone(), {1, 0.1}, 90);
    std::vector<BallPtr> ref{referenceOf(vo)};
    strikeRecord(vo);
    loop.advance(PoolDatas::timerStep, 1);
    tickAfter(66);
    for (int i = 0; i < 2; ++i)
        CollisionEngine::step(billiard::gameTable(), ref, PoolDatas::timerMileSec, nullptr, nullptr);
    facade().sendNotification(F::REVIEW_PAUSE);
    EXPECT_FALSE(table->isMoveTimerRunning());
    // The repeated pause must not overwrite what the first one remembered, namely that a run was
    // under way.
    facade().sendNotification(F::REVIEW_PAUSE);  // paused already: nothing
    loop.advance(5000, 33);
    EXPECT_EQ(cue->positionClone(), ref[0]->positionClone());
    facade().sendNotification(F::REVIEW_RESUME);
    EXPECT_TRUE(table->isMoveTimerRunning());
    // As after a return from the background, the resume stores the time itself, so this tick
    // already runs a step.
    loop.advance(PoolDatas::timerStep, 1);
    CollisionEngine::step(billiard::gameTable(), ref, PoolDatas::timerMileSec, nullptr, nullptr);
    EXPECT_EQ(cue->positionClone(), ref[0]->positionClone());
    EXPECT_TRUE(runToFinish());
}

TEST_F(TableLoopTest, ReviewPausedBetweenStrokeAndStrikeStartsTheRunOnlyOnResume) {
    makeTable();
    auto cue = cueAt(300, 190);
    startGame(REVIEW_ROOM);
    facade().sendNotification(F::BEGIN_HITTING_BALL, 0);
    facade().sendNotification(F::UPDATE_CUE_POWER_WITH_TWEEN, 60);
    facade().sendNotification(F::START_HITTING_BALL);  // the stick strikes 400 ms later
    facade().sendNotification(F::REVIEW_PAUSE);
    loop.advance(1000, 10);
    // The strike is taken in but its run is held back: the ball stands still until the resume
    // starts the timer.
    EXPECT_EQ(strikes(), 1u) << "the strike lands in the pause";
    EXPECT_FALSE(table->isMoveTimerRunning());
    EXPECT_EQ(cue->positionClone(), (Vector2D{300, 190}));
    facade().sendNotification(F::REVIEW_RESUME);
    EXPECT_TRUE(table->isMoveTimerRunning());
    // Long enough for several ticks, so the ball has moved even if the first one only measures.
    loop.advance(200, 10);
    EXPECT_NE(cue->positionClone(), (Vector2D{300, 190}));
}

TEST_F(TableLoopTest, ReviewPausedDuringTheShowReplaysItOrStrikesAfterItsPowerStep) {
    withRules();
    makeTable();
    auto cue = cueAt(300, 190);
    startGame(REVIEW_ROOM);
    game->setCurrPlayer(1);
    facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
    const auto vo = record(cue->positionClone(), {1, 0}, 60);
    facade().sendNotification(F::START_HITTING_BALL_WITH_VO, vo);
    // Stops partway through the show, before the power step, so the resume has to begin the whole
    // show again.
    loop.advance(300, 10);
    facade().sendNotification(F::REVIEW_PAUSE);
    const size_t shows = count(F::START_HITTING_BALL_WITH_VO);
    loop.advance(10000, 33);
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u) << "the paused show's steps are cancelled";
    facade().sendNotification(F::REVIEW_RESUME);
    // The resume sends the stroke's notification once more with no time passing, hence exactly one
    // above the earlier count.
    EXPECT_EQ(count(F::START_HITTING_BALL_WITH_VO), shows + 1) << "the show starts again";

    // Paused after the power step: the resumption strikes at once.
    ASSERT_TRUE(runUntil(F::UPDATE_CUE_POWER_WITH_TWEEN));
    facade().sendNotification(F::REVIEW_PAUSE);
    loop.advance(5000, 33);
    EXPECT_EQ(strikes(), 0u);
    facade().sendNotification(F::REVIEW_RESUME);
    EXPECT_EQ(count(F::START_HITTING_BALL), 1u);
    ASSERT_TRUE(runUntil(F::UPDATE_REVIEW_LEFT_SHOTS));
}

TEST_F(TableLoopTest, ClearAndGameStartStopRunningDropsSoNoneReachesTheRules) {
    makeTable();
    auto one = ball(1, 100, 100);
    auto cue = cueAt(300, 190, {one});
    startGame(FRIEND_ROOM);
    for (const char* how : {F::CLEAR_TABLE, F::START_PLAY_GAME}) {
        SCOPED_TRACE(how);
        // The second round finds the ball pocketed by the first, so its state is set back before
        // it is put into the mouth again.
        one->setState(BallData::nSTATE_IN_PLAY);
        one->setPosition(30, 31);
        one->setVelocity(-1, 0);
        cue->setPosition(300, 190);
        strikeRecord(record(cue->positionClone(), {1, 0}, 40));
        loop.advance(100, 1);
        ASSERT_EQ(layer.running.size(), 1u);
        const int stops = layer.stops;
        facade().sendNotification(how);
        EXPECT_GT(layer.stops, stops);
        EXPECT_EQ(table->pendingDrops(), 0);
        // A layer that still reports the stopped drop reaches nobody.
        layer.drops.back().done();
        EXPECT_EQ(count(F::BALL_IN_POCKET), 0u);
        EXPECT_TRUE(sounds.volumes("IntoPocket").empty());
        loop.advance(200, 1);  // the new game's settling run
    }
}

TEST_F(TableLoopTest, ABallRestingInAPocketMouthDropsBeforeTheShotIsJudged) {
    withRules();
    makeTable();
    auto one = ball(1, 500, 300);
    auto cue = cueAt(300, 190, {one});
    startGame(FRIEND_ROOM);
    ASSERT_TRUE(runUntil(F::BEGIN_HITTING_BALL));
    strikeRecord(record(cue->positionClone(), {-1, -1}, 20));
    loop.advance(PoolDatas::timerStep, 1);  // measures
    // The cue ball comes to rest inside the mouth of the pocket at (28, 29): the stepper only
    // captures moving balls.
    cue->setPosition(36.5, 37.5);
    cue->stopMoving();
    // This tick finds the balls at rest, and the table looks at the pocket mouths before it
    // declares the shot over. Without that look the scratch would go unjudged.
    loop.advance(PoolDatas::timerStep, 1);
    ASSERT_EQ(layer.drops.size(), 1u) << "the resting cue ball is captured at the rest";
    EXPECT_EQ(layer.drops[0].ball, cue);
    EXPECT_EQ(layer.drops[0].point, (Vector2D{28, 29}));
    // Still the finish of the settling run; the shot's own follows when the drop has ended.
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u) << "the rules wait for its drop";
    layer.endAllDrops();
    ASSERT_EQ(count(F::BALL_MOVED_FINISH), 2u);
    EXPECT_TRUE(game->faultType() & 1u) << "the scratch is judged with this shot";
    ASSERT_TRUE(runUntil(F::NEXT_ROUND, 2));
    // The scratch reaches the next turn as a free ball.
    EXPECT_TRUE(recorder->lastBody<NextRoundVo>(F::NEXT_ROUND)->nextRoundIsFreeBall);
    // The next turn puts the pocketed cue ball back on the spot.
    EXPECT_EQ(cue->state(), BallData::nSTATE_IN_PLAY);
    EXPECT_EQ(cue->positionClone(), (Vector2D{313, 193}));
}

TEST_F(TableLoopTest, ADropAtAPointThatIsNoPocketGoesToTheNearestPocket) {
    makeTable();
    auto one = ball(1, 100, 100), two = ball(2, 200, 100);
    auto cue = cueAt(300, 190, {one, two});
    startGame(FRIEND_ROOM);
    const Vector2D stray{335, 20};
    // The state is set by hand, as if a step had captured the ball, so that the table meets a
    // pocket point it does not know.
    one->setState(BallData::nSTATE_IN_POCKET);
    one->setPocketPoint(&stray);
    two->setPosition(650, 340);
    two->setState(BallData::nSTATE_IN_POCKET);
    two->setPocketPoint(nullptr);  // none at all: the ball's own position decides
    strikeRecord(record(cue->positionClone(), {0, 1}, 30));
    loop.advance(100, 1);
    ASSERT_EQ(layer.drops.size(), 2u);
    // The stray point (335, 20) lies about 10 from this pocket, nearer than any other. The second
    // ball, with no point at all, is about 13 from its pocket at (659, 350).
    EXPECT_EQ(layer.drops[0].point, (Vector2D{344, 15}));
    EXPECT_EQ(layer.drops[1].point, (Vector2D{659, 350}));
    // Both drops are repaired and both are logged, the missing point as well as the wrong one.
    EXPECT_EQ(errorsWith("not a pocket point"), 2u);
}

TEST_F(TableLoopTest, ALongStallRunsOnlyTheStepsToRest) {
    makeTable();
    auto cue = cueAt(300, 190);
    startGame(FRIEND_ROOM);
    strikeRecord(record(cue->positionClone(), {1, 0.3}, 100));
    loop.advance(PoolDatas::timerStep, 1);
    // 36,000,000 ms would be over a million steps of 33 ms. The run has to end with the balls at
    // rest inside this one tick, or the test would take very long.
    tickAfter(10LL * 3600 * 1000);  // ten hours in one tick
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 2u);
    EXPECT_FALSE(table->isMoveTimerRunning());
    EXPECT_FALSE(cue->isMoving());
}

TEST_F(TableLoopTest, TimeModeReRackPutsEveryObjectBallBackInPlayWithItsView) {
    makeTable();
    auto one = ball(1, 100, 100, BallData::nSTATE_POCKETED), two = ball(2, 200, 120);
    auto cue = cueAt(300, 190, {one, two});
    startGame(FRIEND_ROOM);
    // A ball that is pocketed at the start has no view on the layer, so the re-rack has to add it
    // and not just show it.
    EXPECT_FALSE(layer.onLayer[1]);
    cue->setState(BallData::nSTATE_POCKETED);
    facade().sendNotification(F::RESET_ALL_BALL_AT_TIMEMODE);
    EXPECT_EQ(one->state(), BallData::nSTATE_IN_PLAY);
    EXPECT_EQ(one->positionClone(), (Vector2D{100, 100}));
    EXPECT_TRUE(layer.onLayer[1]);
    EXPECT_TRUE(layer.view(1)->visible);
    // The view is moved to the ball's place at once, without waiting for a run to redraw it.
    EXPECT_EQ(layer.view(1)->lastX, 100);
    EXPECT_EQ(cue->state(), BallData::nSTATE_POCKETED) << "the cue ball is not re-racked";
}

TEST_F(TableLoopTest, ContactSoundsReachTheSoundsAtTheirVolumes) {
    makeTable();
    // Head on: the struck ball leaves at 3000, the striker stops; (0 + 3000) / 1500.
    auto a = ball(1, 200, 200), b = ball(2, 240, 200);
    a->setVelocity(3000, 0);
    lay({a, b}, ball(0, 500, 300));
    CollisionEngine::runBallCollision(billiard::gameTable(), PoolDatas::timerMileSec);
    ASSERT_FALSE(sounds.volumes("BBCollision").empty());
    EXPECT_NEAR(sounds.volumes("BBCollision")[0], 2.0, 1e-9);
    // The turn sounds of the match go the same way.
    svc.playSound("StartGame");
    svc.playSound("OpTurn");
    EXPECT_EQ(sounds.volumes("StartGame"), (std::vector<double>{1}));
    EXPECT_EQ(sounds.volumes("OpTurn"), (std::vector<double>{1}));
    // The table is held both here and by the facade, so both references have to go before it is
    // destroyed and takes its sound hook off the shared game table.
    table.reset();
    facade().removeMediator(TableMediator::NAME);
    EXPECT_EQ(billiard::gameTable().sounds, nullptr) << "a table gone leaves the stepper silent";
}

}  // namespace
