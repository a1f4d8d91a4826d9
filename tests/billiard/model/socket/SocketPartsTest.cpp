// The connection's parts on their own, without a server or a game: the turn queue and the kept
// shots, which the proxy's flows lean on.
#include <gtest/gtest.h>

#include <optional>

#include "billiard/model/socket/ShotSender.h"
#include "billiard/model/socket/SocketSession.h"
#include "billiard/model/socket/TurnState.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "platform/core/MainLoop.h"

namespace billiard {
namespace {

// The hit count names the turn a shot belongs to; power tells apart two shots queued for the same
// turn, as 20 and 21 are below.
ServerHittingBallVo shot(int hitCount, int power) {
    ServerHittingBallVo vo;
    vo.ballHittingCount = hitCount;
    vo.power = power;
    vo.velocityX = 1;
    return vo;
}

NextRoundVo turn(int hitCount, bool timedOut = false, const char* next = "u1") {
    NextRoundVo vo;
    vo.hittingBallCount = hitCount;
    vo.lastRoundIsTimeout = timedOut;
    vo.nextRoundUserId = next;
    return vo;
}

// Queued for turns 3, 4, 4 and 5, the shots show both effects of a take: asking for 4 removes the
// one for 3 and both for 4, and leaves the one for 5.
TEST(TurnState, TakingAQueuedShotDropsTheStaleOnesBeforeItAndKeepsLaterOnes) {
    TurnState turns;
    turns.queueShot(shot(3, 10));
    turns.queueShot(shot(4, 20));
    turns.queueShot(shot(4, 21));
    turns.queueShot(shot(5, 30));
    // No shot is queued for turn 6, so nothing is dropped, although all four are older. Stale
    // shots go only together with a successful take.
    EXPECT_FALSE(turns.takeQueuedShot(6));
    EXPECT_EQ(turns.queuedShots(), 4u);
    const auto taken = turns.takeQueuedShot(4);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->power, 21);  // the last one queued for the turn
    EXPECT_EQ(turns.queuedShots(), 1u);
    EXPECT_EQ(turns.takeQueuedShot(5)->power, 30);
}

// The head answers two questions at once: the highest turn queued, with its time-out flag, and the
// turn queued for the count asked about. They may be different entries, here 4 and 2.
TEST(TurnState, TheHeadNamesTheHighestTurnAndTheOneQueuedLastForTheCount) {
    TurnState turns;
    // An empty queue gives -1 and a null pointer, so a caller must check current before reading
    // through it.
    EXPECT_EQ(turns.head(2).highest, -1);
    EXPECT_EQ(turns.head(2).current, nullptr);
    turns.queueTurn(turn(2, false, "u2"));
    turns.queueTurn(turn(4, true));
    turns.queueTurn(turn(2, false, "u1"));
    const TurnState::Head h = turns.head(2);
    EXPECT_EQ(h.highest, 4);
    EXPECT_TRUE(h.highestLto);
    ASSERT_NE(h.current, nullptr);
    EXPECT_EQ(h.current->nextRoundUserId, "u1");
    EXPECT_EQ(turns.queuedTurn(2)->nextRoundUserId, "u1");
    EXPECT_FALSE(turns.queuedTurn(3));
}

// The state before the wait is saved as the last state, so clearing must reset that to -1 while
// the state itself stays at the sync wait.
TEST(TurnState, ClearingForgetsTheMatchButKeepsTheState) {
    TurnState turns;
    turns.setState(ISocketProxy::STATE_WAIT_HIT_BALL);
    turns.waitForSync();
    turns.queueTurn(turn(2));
    turns.queueShot(shot(2, 5));
    turns.holdShot(shot(2, 5));
    turns.awaitEcho(true);
    turns.awaitMissing(3);
    turns.markProvisional(7);
    turns.clear();
    EXPECT_EQ(turns.state(), ISocketProxy::STATE_WAIT_SYNC);
    EXPECT_EQ(turns.lastState(), -1);
    EXPECT_TRUE(turns.queuedTurns().empty());
    EXPECT_EQ(turns.queuedShots(), 0u);
    EXPECT_FALSE(turns.heldShot());
    EXPECT_FALSE(turns.echoAwaited());
    EXPECT_EQ(turns.awaitedMissingHitCount(), -1);
    EXPECT_FALSE(turns.provisionalShown());
}

// The order of the members matters: the timers are built on the clock, the session on both, and
// the sender on the session. Destruction then runs the other way round, so nothing outlives what
// it refers to.
class ShotSenderTest : public ::testing::Test {
  protected:
    platform::VirtualClock clock;
    platform::TimerService timers{clock};
    SocketSession session{clock, timers, nullptr};
    ShotSender shots{session};
};

// No connection is opened here, and the shot is still kept as pending. Powers 0 and -4 both become
// 30, while 55 passes unchanged.
TEST_F(ShotSenderTest, AShotWithoutPowerIsKeptAtTheDefaultPower) {
    for (int power : {0, -4}) {
        shots.sendShot(MessageCode::R_HITTING_BALL, shot(6, power));
        ASSERT_TRUE(shots.pendingShot());
        EXPECT_EQ(shots.pendingShot()->power, 30) << power;
    }
    shots.sendShot(MessageCode::R_HITTING_BALL_WITH_COMPUTER, shot(7, 55));
    EXPECT_EQ(shots.pendingShot()->power, 55);
}

TEST_F(ShotSenderTest, OnlyWhatWasSentForThatCodeAndCountCanBeResent) {
    shots.sendShot(MessageCode::R_HITTING_BALL_WITH_COMPUTER, shot(6, 40));
    BallMoveFinishVo rest;
    rest.currHittingCount = 6;
    shots.sendReport(rest);
    // A computer's shot is asked for under the own shot's code, as the server knows only that.
    EXPECT_TRUE(shots.resendOnRequest(MessageCode::R_HITTING_BALL, 6));
    EXPECT_TRUE(shots.resendOnRequest(MessageCode::R_BALL_MOVE_FINISH, 6));
    EXPECT_FALSE(shots.resendOnRequest(MessageCode::R_HITTING_BALL, 5));
    EXPECT_FALSE(shots.resendOnRequest(MessageCode::R_SEND_CHAT, 6));
    // Forgetting the match drops what may be resent but not the pending shot. That one goes when a
    // shot of its own count arrives: 5 leaves it, 6 removes it.
    shots.forgetMatch();
    EXPECT_FALSE(shots.resendOnRequest(MessageCode::R_HITTING_BALL, 6));
    EXPECT_TRUE(shots.pendingShot());  // still owed for the running turn
    shots.shotArrived(5);
    EXPECT_TRUE(shots.pendingShot());
    shots.shotArrived(6);
    EXPECT_FALSE(shots.pendingShot());
}

// Taking the shot also empties the slot, so a second take finds nothing and the same shot cannot
// go out twice.
TEST_F(ShotSenderTest, AShotKeptWhileConnectingIsTakenOnce) {
    shots.keepWhileConnecting(shot(3, 20));
    EXPECT_EQ(shots.takeKeptWhileConnecting()->ballHittingCount, 3);
    EXPECT_FALSE(shots.takeKeptWhileConnecting());
    EXPECT_FALSE(shots.keptWhileConnecting());
}

}  // namespace
}  // namespace billiard
