/*
 * Plays single turns on a test table, from the stick's arrival through aim, power and release to
 * the strike, and checks what each stage sends, moves and records. Input goes in as facade
 * notifications, apart from the release, which calls the table directly. Results are read back
 * from the recorder, the service's logs, the seats' sticks and the balls themselves. Time passes
 * when a test advances the loop, so delays can be pinned to the millisecond. A table has to be
 * made, laid and started before its turn begins, and a power has to be set before a release can
 * commit a shot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TableTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using billiard::testing::TableTestEnv;
using common::Vector2D;

namespace {

class TableShotTest : public TableTestEnv {
  protected:
    // The cue ball of the table laid last. After a rebuild of the fixture it belongs to the old
    // table, so a new one must be laid before it is used again.
    BallPtr cue;

    // A game whose settling run is over, with the turn of `role` started.
    void turnOf(std::uint32_t room, std::uint32_t role, bool local = true, std::vector<BallPtr> others = {}) {
        // The current player is set before the turn begins, and the notification carries the same
        // role. The cue ball goes to (300, 190), which the literal aim points and expected
        // positions in the tests rely on.
        makeTable();
        cue = ball(0, 300, 190);
        lay(others, cue);
        startGame(room, local);
        game->setCurrPlayer(role);
        facade().sendNotification(F::BEGIN_HITTING_BALL, static_cast<int>(role));
    }

    // The local controls: an aim point, a power, the release.
    bool aimAndRelease(Vector2D dir, int power) {
        // The notification takes a point on the table, not a direction, so `dir` is added to the
        // cue ball's position: {3, 4} becomes the point (303, 194). Its length does not matter,
        // since the table keeps the unit vector.
        facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                  Vector2D{cue->positionX() + dir.x, cue->positionY() + dir.y});
        facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, power);
        // True when the release commits a shot; false without power, or for a second commit in the
        // same online turn.
        return table->operEvtStartHitBall();
    }

    // The stick role 0 plays with. The tests read its state by number: 2 at the cue ball, 6 waving
    // for the server's echo, 9 leaving after a time-out and 0 once it is gone.
    NullCueSiteComp& seat1() { return top.cues().seat1(); }
};

// Role 1 is the computer in one room and a second person at the same device in another, so the
// room and the role together decide who gets the input.
TEST_F(TableShotTest, TheStickArrivesAfterSixTenthsAndOnlyLocalControlGetsTheInput) {
    struct Case {
        const char* name;
        std::uint32_t room, role;
        bool input;
        double alpha;
    } cases[] = {
        {"own turn", LOCAL_ROOM, 0, true, 1},
        {"computer's turn", LOCAL_ROOM, 1, false, 0.5},
        {"second friend", FRIEND_ROOM, 1, true, -1},  // left as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value that no case expects from the table as a real alpha, so finding it again proves
        // that the friend's turn leaves the stick's alpha alone.
        aims.cueAlpha = -1;
        turnOf(c.room, c.role);
        const auto t0 = clock->nowMs();
        EXPECT_TRUE(game->canMoveBall());
        EXPECT_FALSE(aims.visible);
        // Steps of 1 ms pin the arrival: nothing at 599 ms, exactly one notification at 600.
        loop.advance(599, 1);
        EXPECT_EQ(count(F::CUE_MOVE_TO_TABLE_COMPLETE), 0u);
        loop.advance(1, 1);
        ASSERT_EQ(count(F::CUE_MOVE_TO_TABLE_COMPLETE), 1u);
        EXPECT_EQ(recorder->last(F::CUE_MOVE_TO_TABLE_COMPLETE)->atMs, t0 + 600);
        EXPECT_TRUE(aims.visible);
        EXPECT_EQ(count(F::ADD_HIT_BALL_EVENT), c.input ? 1u : 0u);
        EXPECT_EQ(top.bound, c.input);
        EXPECT_EQ(aims.cueAlpha, c.alpha);
        EXPECT_EQ(aims.currCueSiteComp(), &top.cueView().getCurrCueComp(c.role == 0));
        // The framework calls these once per test, so the loop does it by hand to start each case
        // with fresh counts. The closing SetUp leaves a live fixture for the framework's own
        // TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(TableShotTest, FirstTurnAimsAlongXAndLaterTurnsAlongTheLastShot) {
    turnOf(FRIEND_ROOM, 0);
    // Before a strike the cue ball's velocity holds the unit direction of the aim, not a speed.
    // Added to the ball's position it gives the aim point: (300, 190) + (1, 0) = (301, 190).
    EXPECT_EQ(cue->velocityClone(), (Vector2D{1, 0}));
    EXPECT_EQ(aims.lastAimPoint, (Vector2D{301, 190}));
    // A spin change before any aim keeps the turn's first direction.
    facade().sendNotification(F::UPDATE_GUIDE_ANGLE, Vector2D{0.3, 0});
    EXPECT_EQ(cue->velocityClone(), (Vector2D{1, 0}));
    EXPECT_EQ(table->hitBallVo().guideBallPoint, (Vector2D{0.3, 0}));

    ASSERT_TRUE(aimAndRelease({0.6, 0.8}, 10));
    ASSERT_TRUE(runToFinish());
    // The ball has rolled to rest by now, so the direction expected next must come from the last
    // shot and not from the ball's remaining motion.
    facade().sendNotification(F::BEGIN_HITTING_BALL, 0);
    EXPECT_NEAR(cue->velocityX(), 0.6, 1e-12);
    EXPECT_NEAR(cue->velocityY(), 0.8, 1e-12);
}

TEST_F(TableShotTest, ReleaseWithoutPowerOnlyBringsTheBarsBack) {
    turnOf(FRIEND_ROOM, 0);
    // The return value alone would not show that the release had no effect, so the checks below
    // also rule out a record, a stroke and a counted operation.
    EXPECT_FALSE(aimAndRelease({1, 0}, 0));
    EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 1u);
    EXPECT_TRUE(*recorder->lastBody<bool>(F::SET_CUE_CTR_VISIBLE));
    EXPECT_EQ(count(F::SET_HIT_BALL_VO), 0u);
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(game->getOperVal(1), 0);

    ASSERT_TRUE(aimAndRelease({1, 0}, 40));
    EXPECT_EQ(game->getOperVal(1), 1);
    ASSERT_EQ(count(F::START_HITTING_BALL), 1u);
    // The body is the role that shoots. A stroke without a body is treated differently, as the
    // test of the opponent's turn shows.
    EXPECT_EQ(*recorder->lastBody<int>(F::START_HITTING_BALL), 0);
    EXPECT_TRUE(game->inHittingBall());
}

TEST_F(TableShotTest, AStopRequestStrikesOnce400MsLater) {
    turnOf(FRIEND_ROOM, 0);
    loop.advance(700, 10);  // the stick is at the cue ball
    // Taken as a baseline because starting the turn may already have sent some; the release has to
    // add exactly one.
    const size_t removes = count(F::REMOVE_HIT_BALL_EVENT);
    ASSERT_TRUE(aimAndRelease({1, 0}, 40));
    const auto* stop = recorder->last(F::HITTING_BALL_STOP_WAVE);
    ASSERT_TRUE(stop);
    EXPECT_EQ(count(F::REMOVE_HIT_BALL_EVENT), removes + 1);
    EXPECT_EQ(count(F::HIDE_COUNT_DOWN), 1u);
    loop.advance(399, 1);
    EXPECT_EQ(count(F::HITTING_BALL), 0u);
    loop.advance(1, 1);
    ASSERT_EQ(count(F::HITTING_BALL), 1u);
    EXPECT_EQ(recorder->last(F::HITTING_BALL)->atMs, stop->atMs + 400);
    EXPECT_EQ(strikes(), 1u);
    // Runs well past the strike to show that the stick's remaining animation does not send a
    // second one.
    loop.advance(2000, 10);
    EXPECT_EQ(count(F::HITTING_BALL), 1u);
}

TEST_F(TableShotTest, StrikeGivesSpeedAndSpinByTheShotRule) {
    struct Case {
        const char* name;
        int power;
        Vector2D spin;
        double speed;
        Vector2D dir;
    } cases[] = {
        {"power 73", 73, {0, 0}, 730, {1, 0}},
        {"draw at 50", 50, {0, 1}, 500, {0.6, 0.8}},
        {"side at 50", 50, {-1, 0}, 500, {0, 1}},
        {"power 30", 30, {0, 0}, 300, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        turnOf(FRIEND_ROOM, 0);
        strikeRecord(record(cue->positionClone(), c.dir, c.power, c.spin));
        ASSERT_EQ(strikes(), 1u);
        // The speed is ten times the power: 73 gives 730.
        EXPECT_NEAR(cue->velocityLength(), c.speed, 1e-9);
        Vector2D v = cue->velocityClone();
        v.normalise();
        // With spin (0, 1) along (0.6, 0.8) this gives wX = -48 and wY = 36; with spin (-1, 0) at
        // speed 500, wZ is 60. The literal 60 is exercised at power 50 alone, where 500 * 0.12 is
        // also 60, so check it before adding a case with spin.y at another power.
        EXPECT_NEAR(cue->wX(), -60 * v.y * c.spin.y, 1e-9);
        EXPECT_NEAR(cue->wY(), 60 * v.x * c.spin.y, 1e-9);
        EXPECT_NEAR(cue->wZ(), -c.spin.x * c.speed * 0.12, 1e-9);
        EXPECT_EQ(sounds.volumes("HitCueBall"), (std::vector<double>{c.power / 100.0}));
        EXPECT_TRUE(game->inBallMoving());
        EXPECT_FALSE(game->canMoveBall());
        EXPECT_EQ(count(F::SAVE_HITTING_VO), 1u);
        EXPECT_EQ(game->getCurrHittingBallVo()->power, c.power);
        TearDown();
        SetUp();
        // Emptied by hand so that the next case's list of volumes holds its own strike and nothing
        // else.
        sounds.played.clear();
    }
    // Power 0 strikes nothing.
    turnOf(FRIEND_ROOM, 0);
    strikeRecord(record(cue->positionClone(), {1, 0}, 0));
    EXPECT_EQ(strikes(), 0u);
    EXPECT_FALSE(table->isMoveTimerRunning());
    EXPECT_TRUE(sounds.volumes("HitCueBall").empty());
}

TEST_F(TableShotTest, ALocalStrokeTakesTheAimsDirectionAndIsKeptForASave) {
    turnOf(LOCAL_ROOM, 0);
    // A direction of length 5, so the record has to hold it normalised: 3/5 = 0.6 and 4/5 = 0.8.
    ASSERT_TRUE(aimAndRelease({3, 4}, 45));
    ASSERT_TRUE(runUntil(F::UPDATE_REVIEW_LEFT_SHOTS));
    const auto& kept = table->finalRecord();
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->velocity.x, 0.6, 1e-12);
    EXPECT_NEAR(kept->velocity.y, 0.8, 1e-12);
    EXPECT_EQ(kept->guideBallPosition, (Vector2D{300, 190}));
    EXPECT_EQ(kept->power, 45);
    // The log entry includes the power, so this checks both that the shot was saved once and that
    // the saved power is the released one.
    EXPECT_EQ(std::count(svc.calls.begin(), svc.calls.end(), "saveHitBallVo 45"), 1);
    EXPECT_EQ(std::count(svc.calls.begin(), svc.calls.end(), "useCurrCue"), 1);
}

TEST_F(TableShotTest, OwnOnlineShotWithMoreThanSevenSecondsStrikesAtOnceAsSixteen) {
    turnOf(ONLINE_ROOM, 0, false);
    game->setTotalHittingBallCountAsExistGame(5);
    // The smallest whole number above the limit of seven, so the shot is struck without waiting
    // for the server.
    game->setOnlineGameCountDown(8);
    facade().sendNotification(F::UPDATE_GUIDE_ANGLE, Vector2D{0.25, -0.5});
    ASSERT_TRUE(aimAndRelease({0, 1}, 64));
    ASSERT_EQ(svc.hitBallsSent.size(), 1u);
    const auto& sent = svc.hitBallsSent[0];
    EXPECT_EQ(sent.userId, svc.selfId);
    EXPECT_EQ(sent.ballHittingCount, 5);
    EXPECT_EQ(sent.power, 64);
    EXPECT_EQ(sent.guideBallPointX, 0.25);
    EXPECT_EQ(sent.guideBallPointY, -0.5);
    EXPECT_EQ(sent.guideBallPositionX, 300);
    EXPECT_EQ(sent.guideBallPositionY, 190);
    EXPECT_NEAR(sent.velocityX, 0, 1e-12);
    EXPECT_NEAR(sent.velocityY, 1, 1e-12);
    EXPECT_EQ(svc.calls.back(), "sendHitBall 5 1");
    const auto& own = table->finalRecord();
    ASSERT_TRUE(own);
    // 16 marks the shooter's own record, played straight away. The next test's echo carries 32
    // instead, which tells the two paths apart.
    EXPECT_EQ(own->plyaerId, 16);
    loop.advance(400, 1);
    EXPECT_EQ(strikes(), 1u);
    // Still 16 after the strike: the record made at the release is the one that was played.
    EXPECT_EQ(table->finalRecord()->plyaerId, 16);
}

TEST_F(TableShotTest, OwnOnlineShotWithSevenSecondsOrNotSentWavesUntilTheServersEcho) {
    struct Case {
        const char* name;
        unsigned secondsLeft;
        bool sends;
    } cases[] = {{"seven seconds", 7, true}, {"not sent", 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        withRules();
        turnOf(ONLINE_ROOM, 0, false);
        game->setOnlineGameCountDown(c.secondsLeft);
        // Makes the service report that the shot did not go out. Even with 20 seconds left the
        // stick must then wait, as it does at seven seconds.
        svc.hitBallSends = c.sends;
        loop.advance(700, 10);
        ASSERT_TRUE(aimAndRelease({1, 0}, 50));
        EXPECT_EQ(seat1().state(), 6u) << "the waiting stroke";
        EXPECT_EQ(count(F::HITTING_BALL_STOP_WAVE), 0u);
        // Without an echo the wave goes on and no strike comes, however long the wait; the 5 s
        // here also fix the point in the wave at which the echo arrives.
        loop.advance(5000, 10);
        EXPECT_EQ(strikes(), 0u);
        // The server's echo plays the shot: the wave stops 2.1 s later, the stick strikes at the
        // end of that swing's backward half (7.2 s into the wave) and "hitting_ball" follows.
        auto echo = svc.hitBallsSent.empty() ? record(cue->positionClone(), {1, 0}, 50) : HittingBallVo{};
        // A shot that was sent comes back with its own values. One that was not sent has nothing
        // to copy, so the same stroke is written out by hand.
        if (!svc.hitBallsSent.empty()) {
            const auto& s = svc.hitBallsSent[0];
            echo = record({s.guideBallPositionX, s.guideBallPositionY}, {s.velocityX, s.velocityY}, s.power);
        }
        echo.plyaerId = 32;
        facade().sendNotification(F::START_HITTING_BALL_WITH_VO, echo);
        // The echo comes 5000 ms into the wave, the swing ends at 7200 and the strike follows 400
        // ms later, at 7600. That is 2600 ms after the echo, so 2599 must still show nothing.
        loop.advance(2599, 1);
        EXPECT_EQ(strikes(), 0u);
        loop.advance(1, 1);
        EXPECT_EQ(strikes(), 1u);
        EXPECT_EQ(table->finalRecord()->plyaerId, 32);
        TearDown();
        SetUp();
    }
}

TEST_F(TableShotTest, OwnOnlineShotCommittedWithoutPowerIsSentAndStruckAtThirty) {
    turnOf(ONLINE_ROOM, 0, false);
    game->setOnlineGameCountDown(12);
    facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D{400, 190});
    // Sets the record and starts the stroke directly, because the normal release refuses a shot
    // without power and would never reach this case.
    facade().sendNotification(F::SET_HIT_BALL_VO, table->hitBallVoClone());
    facade().sendNotification(F::START_HITTING_BALL, 0);
    ASSERT_EQ(svc.hitBallsSent.size(), 1u);
    // The missing power is replaced before sending, so the server and the local strike both use
    // 30, which gives the speed of 300 below.
    EXPECT_EQ(svc.hitBallsSent[0].power, 30);
    loop.advance(400, 1);
    ASSERT_EQ(strikes(), 1u);
    EXPECT_NEAR(cue->velocityLength(), 300, 1e-9);
}

TEST_F(TableShotTest, TwoStrikesInOneOnlineTurnStrikeOnce) {
    turnOf(ONLINE_ROOM, 1, false);
    const auto vo = record(cue->positionClone(), {1, 0}, 30);
    strikeRecord(vo);
    ASSERT_EQ(strikes(), 1u);
    // Sent without a new commit, as if the stick had struck again. The running move timer refuses
    // it first; once the balls rest, the turn's hit count has to.
    facade().sendNotification(F::HITTING_BALL);  // while the balls move: refused and reported
    EXPECT_EQ(errorsWith("isMoveTimerRunning :0 , self"), 1u);
    ASSERT_TRUE(runToFinish());
    facade().sendNotification(F::HITTING_BALL);  // at rest, the same turn: dropped
    EXPECT_EQ(strikes(), 1u);
    EXPECT_FALSE(table->isMoveTimerRunning());
    // The guard remembers the hit count of the last strike. It is 0 here because the game has not
    // moved on to another turn.
    EXPECT_EQ(table->lastHitBallCount(), 0);
    // A local game has no such guard: the next strike plays.
    TearDown();
    SetUp();
    turnOf(FRIEND_ROOM, 0);
    strikeRecord(vo);
    ASSERT_TRUE(runToFinish());
    facade().sendNotification(F::HITTING_BALL);
    EXPECT_EQ(strikes(), 2u);
}

// A second commit in one online turn (a second release while the first shot waits for the
// server's echo) sends nothing and is logged; the next turn's commit goes out, and so does the
// first commit of a new game at the same hit count.
TEST_F(TableShotTest, ASecondCommitInOneOnlineTurnSendsNothing) {
    struct Case {
        const char* name;
        unsigned secondsLeft;  // more than 7: struck at once; else the stick waves for the echo
    } cases[] = {{"struck at once", 20}, {"waiting for the echo", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        svc.hitBallsSent.clear();
        svc.errors.clear();
        turnOf(ONLINE_ROOM, 0, false);
        game->setTotalHittingBallCountAsExistGame(4);
        game->setOnlineGameCountDown(c.secondsLeft);
        ASSERT_TRUE(aimAndRelease({1, 0}, 50));
        ASSERT_EQ(svc.hitBallsSent.size(), 1u);
        // Aim and power differ from the first release, so a shot that slipped through would be a
        // different one and not a harmless repeat.
        EXPECT_FALSE(aimAndRelease({0, 1}, 80));
        EXPECT_EQ(svc.hitBallsSent.size(), 1u) << "no second shot for hit count 4";
        EXPECT_EQ(errorsWith("a second commit in hit count 4"), 1u);
        EXPECT_EQ(table->lastCommitCount(), 4);
        // The next own turn commits again.
        if (c.secondsLeft > 7) {
            // The shot struck at once must play out before the next turn. The waving one has not
            // been struck, so there is no run to wait for.
            loop.advance(400, 1);
            ASSERT_TRUE(runToFinish());
        }
        // The count skips 5, which would be the opponent's turn, and any count other than 4 lets
        // the commit through.
        game->setTotalHittingBallCountAsExistGame(6);
        ASSERT_TRUE(aimAndRelease({1, 0}, 40));
        EXPECT_EQ(svc.hitBallsSent.size(), 2u);
        EXPECT_EQ(svc.hitBallsSent.back().ballHittingCount, 6);
        // A cleared table (a new game) forgets the last commit.
        table->clear();
        // -1 stands for no commit. Zero would not do, since a new game's first turn can have hit
        // count 0.
        EXPECT_EQ(table->lastCommitCount(), -1);
        TearDown();
        SetUp();
    }
    // A local game has no such guard.
    svc.errors.clear();
    turnOf(FRIEND_ROOM, 0);
    ASSERT_TRUE(aimAndRelease({1, 0}, 50));
    EXPECT_TRUE(aimAndRelease({1, 0}, 50));
    EXPECT_EQ(errorsWith("a second commit"), 0u);
}

TEST_F(TableShotTest, ALocalInputOnTheOpponentsTurnIsLoggedAndDropped) {
    turnOf(LOCAL_ROOM, 1);
    // A body of 0 says the stroke comes from role 0's controls while role 1 is to play. The hidden
    // countdown serves as the sign that a stroke was accepted.
    facade().sendNotification(F::START_HITTING_BALL, 0);
    EXPECT_EQ(errorsWith("VarevedGameFacade.HITTING_BALL error"), 1u);
    EXPECT_EQ(count(F::HIDE_COUNT_DOWN), 0u);
    // The staged show's stroke has no body and plays.
    facade().sendNotification(F::START_HITTING_BALL);
    EXPECT_EQ(count(F::HIDE_COUNT_DOWN), 1u);
}

TEST_F(TableShotTest, APocketedCueBallIsRespottedClearOfABallLyingThere) {
    struct Case {
        const char* name;
        bool blocked;
    } cases[] = {{"free spot", false}, {"a ball on the spot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BallPtr> others;
        others.reserve(2);
        others.push_back(ball(1, 500, 100));
        // Lies exactly on the spot where the free case expects the cue ball, so respotting without
        // a search would put one ball on top of the other.
        if (c.blocked) others.push_back(ball(2, 313, 193));
        makeTable();
        cue = ball(0, 300, 190);
        lay(others, cue);
        startGame(FRIEND_ROOM);
        cue->setState(BallData::nSTATE_POCKETED);
        facade().sendNotification(F::BEGIN_HITTING_BALL, 0);
        EXPECT_EQ(cue->state(), BallData::nSTATE_IN_PLAY);
        if (c.blocked) {
            // The exact place is left open: at least 24 between the centres and inside the table
            // is enough. others[1] exists in the blocked case alone.
            EXPECT_GE(uitls::BallUtils::get2BallsDist(*cue, *others[1]), 24);
            EXPECT_TRUE(uitls::BallUtils::isBallInRange(billiard::gameTable(), *cue));
        } else {
            EXPECT_EQ(cue->positionClone(), (Vector2D{313, 193}));
        }
        EXPECT_TRUE(layer.view(0)->visible);
        TearDown();
        SetUp();
    }
}

TEST_F(TableShotTest, AStrikeWhileAwayIsMadeOnReturnWithTheFinalRecord) {
    turnOf(LOCAL_ROOM, 0);
    loop.advance(700, 10);
    ASSERT_TRUE(aimAndRelease({0, -1}, 35));
    loop.advance(100, 1);
    facade().sendNotification(F::APP_DEACTIVATE);
    // The stick's animation runs on while the game is away and sends its strike, but the table
    // does not play it. The return sends the notification again, hence two notifications and one
    // strike.
    loop.advance(5000, 10);
    EXPECT_EQ(count(F::HITTING_BALL), 1u) << "the stick struck while the game was away";
    EXPECT_EQ(strikes(), 0u);
    EXPECT_EQ(cue->positionClone(), (Vector2D{300, 190}));
    facade().sendNotification(F::APP_ACTIVATE);
    EXPECT_EQ(count(F::HITTING_BALL), 2u);
    ASSERT_EQ(strikes(), 1u);
    EXPECT_NEAR(cue->velocityY(), -350, 1e-9);
}

TEST_F(TableShotTest, AnAimPointWithoutDirectionKeepsTheLastOne) {
    turnOf(FRIEND_ROOM, 0);
    loop.advance(700, 10);
    // Straight down the y axis from (300, 190), which gives a direction that differs from the
    // first turn's default (1, 0), so a fall back to the default would show.
    facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D{300, 250});
    ASSERT_EQ(cue->velocityClone(), (Vector2D{0, 1}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        const char* note;
        Vector2D point;
    } cases[] = {
        {"a tap on the cue ball", F::UPDATE_CUE_VELOCITY_WITH_POSITION, {300, 190}},
        {"a relayed aim on the centre", F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL, {300, 190}},
        {"not a number", F::UPDATE_CUE_VELOCITY_WITH_POSITION, {nan, 190}},
        {"infinite", F::UPDATE_CUE_VELOCITY_WITH_POSITION, {300, std::numeric_limits<double>::infinity()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        facade().sendNotification(c.note, c.point);
        EXPECT_EQ(cue->velocityClone(), (Vector2D{0, 1}));
    }
    // Two of the four points are logged, the ones that are not finite. A point on the cue ball's
    // centre has no direction either, but is ignored without an error.
    EXPECT_EQ(errorsWith("aim point"), 2u);
    facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, 20);
    ASSERT_TRUE(table->operEvtStartHitBall());
    loop.advance(400, 1);
    ASSERT_EQ(strikes(), 1u);
    // The kept direction has to reach the shot itself and not just the aim shown on the table.
    EXPECT_EQ(table->finalRecord()->velocity, (Vector2D{0, 1}));
}

TEST_F(TableShotTest, TheComputersIdleAimStartsWithinASecondAndAHalfThenEveryThreeToFourAndAHalf) {
    // A fixed seed gives the same waiting times on each run; the bounds below hold for the whole
    // range, not just for this seed.
    common::SeededRandom rnd(99);
    common::Math2::setRandomSource(&rnd);
    makeTable();
    cue = ball(0, 300, 190);
    lay({ball(1, 450, 200), ball(9, 500, 120), ball(3, 200, 300)}, cue);
    startGame(ONLINE_ROOM, false);
    game->setRobotLevel(3);
    game->setCurrPlayer(1);
    const auto t0 = clock->nowMs();
    facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
    EXPECT_TRUE(table->isEmuRotationRunning());
    // Long enough for four aims at the slowest pace: 2.1 s for the first and three gaps of 4.5 s
    // make 15.6 s.
    loop.advance(16000, 1);
    std::vector<std::int64_t> at;
    for (const auto& e : recorder->entries())
        if (e.name == F::UPDATE_CUE_VELOCITY_WITH_POSITION) at.push_back(e.atMs - t0);
    ASSERT_GE(at.size(), 4u);
    // Each turn is sent when its 0.6 s animation ends.
    EXPECT_GE(at[0], 1600);
    // A wait of 1.0 to 1.5 s plus the 0.6 s animation gives 1600 to 2100 ms.
    EXPECT_LE(at[0], 2100);
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 3000) << i;
        EXPECT_LE(at[i] - at[i - 1], 4500) << i;
    }
    // The staged show's first aim ends it.
    facade().sendNotification(F::UPDATE_CUE_ROTATION_BY_OPPONENT, Vector2D{301, 191});
    EXPECT_FALSE(table->isEmuRotationRunning());
    loop.advance(400, 1);  // the show's own turn
    const size_t turns = count(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
    // More than twice the longest gap of 4.5 s, so an idle aim that was still running would show
    // up.
    loop.advance(10000, 10);
    EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), turns);
}

TEST_F(TableShotTest, NoIdleAimAgainstAHumanOrInALocalGame) {
    struct Case {
        const char* name;
        std::uint32_t room;
        bool local;
        int robot;
    } cases[] = {{"online human", ONLINE_ROOM, false, 0}, {"local computer", LOCAL_ROOM, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeTable();
        cue = ball(0, 300, 190);
        lay({ball(1, 450, 200)}, cue);
        startGame(c.room, c.local);
        game->setRobotLevel(c.robot);
        game->setCurrPlayer(1);
        facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
        // The first idle aim would come within 2.1 s, so 8 s without one shows that none was
        // started.
        loop.advance(8000, 10);
        EXPECT_EQ(count(F::UPDATE_CUE_VELOCITY_WITH_POSITION), 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(TableShotTest, BallInHandGlidesTheCueBallInHalfASecond) {
    turnOf(FRIEND_ROOM, 0, true, {ball(1, 500, 300)});
    // Not a ball-in-hand turn: the cue ball stays.
    facade().sendNotification(F::UPDATE_GUIDE_BALL_MOVE_POSITION, Vector2D{400, 200});
    loop.advance(600, 10);
    EXPECT_EQ(cue->positionClone(), (Vector2D{300, 190}));

    NextRoundVo inHand;
    inHand.nextRoundUserId = "1";
    inHand.hittingBallCount = 2;
    inHand.fouls = std::vector<int>{2};
    inHand.nextRoundIsFreeBall = true;
    // Starting the round with the free ball set is what allows the move that was ignored above.
    game->startNextRound(inHand);
    EXPECT_TRUE(top.handShown);
    EXPECT_TRUE(top.handSelf);
    EXPECT_TRUE(top.handDrag);
    const auto t0 = clock->nowMs();
    facade().sendNotification(F::UPDATE_GUIDE_BALL_MOVE_POSITION, Vector2D{400, 240});
    loop.advance(250, 1);
    // Half of the 500 ms glide: x is halfway from 300 to 400 and y halfway from 190 to 240. The
    // tolerance leaves room for the size of an animation step.
    EXPECT_NEAR(cue->positionX(), 350, 2.5);
    EXPECT_NEAR(cue->positionY(), 215, 1.5);
    EXPECT_EQ(top.handPosition, cue->positionClone());
    // Brings the total to 510 ms, just past the end of the glide, where the position must be
    // exact.
    loop.advance(260, 1);
    EXPECT_EQ(cue->positionClone(), (Vector2D{400, 240}));
    EXPECT_EQ(aims.getCuePositionX(), 400);
    EXPECT_EQ(top.handPosition, (Vector2D{400, 240}));
    EXPECT_GE(clock->nowMs() - t0, 500);
    // A target off the table, or no number at all, is refused.
    for (Vector2D p : {Vector2D{5000, 100}, Vector2D{std::numeric_limits<double>::quiet_NaN(), 100}}) {
        facade().sendNotification(F::UPDATE_GUIDE_BALL_MOVE_POSITION, p);
        loop.advance(600, 10);
        EXPECT_EQ(cue->positionClone(), (Vector2D{400, 240}));
    }
    EXPECT_EQ(errorsWith("refused: off the table"), 2u);
}

TEST_F(TableShotTest, TheEndOfALocalDragFreesTheCueBallAndReportsWhereItLies) {
    auto one = ball(1, 400, 200);
    turnOf(FRIEND_ROOM, 0, true, {one});
    // Five units from ball 1, far less than the 24 needed, so ending the drag has to push the cue
    // ball away.
    cue->setPosition(405, 200);  // dragged onto ball 1
    layer.view(0)->alpha = 0.99;
    facade().sendNotification(F::MOVE_GUIDE_BALL_END);
    EXPECT_GE(uitls::BallUtils::get2BallsDist(*cue, *one), 24);
    EXPECT_EQ(layer.view(0)->alpha, 1);
    EXPECT_EQ(top.handPosition, cue->positionClone());
    ASSERT_EQ(count(F::UPDATE_GUIDE_BALL_POSITION), 1u);
    // The reported position must be the one after the ball was freed, or the receiver would place
    // it on top of ball 1.
    EXPECT_EQ(*recorder->lastBody<Vector2D>(F::UPDATE_GUIDE_BALL_POSITION), cue->positionClone());
}

TEST_F(TableShotTest, ATimeOutTakesTheStickAwayAndForRoleZeroTheInput) {
    turnOf(FRIEND_ROOM, 0);
    loop.advance(700, 10);
    ASSERT_EQ(seat1().state(), 2u);
    const size_t removes = count(F::REMOVE_HIT_BALL_EVENT);
    facade().sendNotification(F::END_HITTING_BALL_AS_TIME_OUT, 0);
    EXPECT_EQ(count(F::REMOVE_HIT_BALL_EVENT), removes + 1);
    EXPECT_EQ(seat1().state(), 9u);
    // 300 ms of waiting and 500 ms of gliding make 800, so at 799 the stick is still on its way.
    loop.advance(799, 1);
    EXPECT_EQ(seat1().state(), 9u) << "the glide back starts 0.3 s later and takes 0.5 s";
    loop.advance(1, 1);
    EXPECT_EQ(seat1().state(), 0u);
}

TEST_F(TableShotTest, ACueChangeOfTheShooterResetsTheSpinAndSendsTheLimits) {
    // The last value, 8, comes back as the spin limit below.
    svc.cues["cue7"] = {0, 0, 6, 8};
    turnOf(FRIEND_ROOM, 0);
    facade().sendNotification(F::UPDATE_GUIDE_ANGLE, Vector2D{0.4, 0.1});
    facade().sendNotification(F::UPDATE_SELF_CUB, std::string("cue7"));
    EXPECT_EQ(seat1().cueType(), "cue7");
    EXPECT_EQ(table->hitBallVo().guideBallPoint, (Vector2D{0, 0}));
    EXPECT_EQ(*recorder->lastBody<int>(F::SET_MAX_SPIN), 8);
    EXPECT_EQ(*recorder->lastBody<int>(F::SET_MAX_POW), 130);
    EXPECT_EQ(table->maxPow(), 130u);
    facade().sendNotification(F::UPDATE_OPPONENT_CUB, std::string("cue7"));
    EXPECT_EQ(top.cues().seat2().cueType(), "cue7");
    // The count stays at 1 from role 0's own change: seat 2 gets its new cue, but the limits sent
    // out belong to whoever is shooting.
    EXPECT_EQ(count(F::SET_MAX_POW), 1u) << "not the shooter's seat";
}

}  // namespace
