// Turns in step with the server: own and opponent shots, ball rests, next turns on arrival and
// from the queue, gaps, results against the local verdict, and a long match past 255 turns.
#include "SocketFixture.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/ProvisionalGameOverVo.h"

namespace billiard::testing {
namespace {

using F = VarevedGameFacade;
using MC = MessageCode;

class SocketTurn : public SocketFixture {
  protected:
    GameOverVo serverResult(int hc, const std::string& winner = "u1") {
        GameOverVo vo;
        vo.hitBallCount = hc;
        vo.winPlayerId = winner;
        return vo;
    }
    void sendResult(const GameOverVo& vo) {
        peer().frameText(MC::S_GAME_OVER, U::genGameOverJson(vo, false).dump());
    }
};

TEST_F(SocketTurn, OwnShotWithTimeLeftPlaysAtOnceAndItsEchoIsSwallowed) {
    beginMatch("u1");
    EXPECT_TRUE(proxy->sendHitBall(shotVo(1), true));
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIL_BALL_MOVE_FINISH);
    auto sent = peer().take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MC::R_HITTING_BALL);
    EXPECT_EQ(proxy->messageWaitKind(), 1);
    sendShot(1);
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 0u) << "already played";
    EXPECT_FALSE(proxy->pendingShot()) << "the server has it";
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND);
    EXPECT_EQ(sentCodes(), std::vector<int>{MC::R_BALL_MOVE_FINISH});
    EXPECT_EQ(proxy->messageWaitKind(), 2);
    sendNext("u2", 2);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
    EXPECT_EQ(game->getTotalHittingBallCount(), 2);
    EXPECT_EQ(game->currPlayer(), 1u);
    EXPECT_FALSE(proxy->pendingReport());
    EXPECT_EQ(proxy->messageWaitKind(), 3);
    EXPECT_TRUE(proxy->idleAimRunning()) << "the opponent's cue looks around until its shot";
}

TEST_F(SocketTurn, OwnShotNearTheClockWaitsForTheEcho) {
    beginMatch("u1");
    EXPECT_TRUE(proxy->sendHitBall(shotVo(1), false));
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 0u);
    sendShot(1);
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 1u);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIL_BALL_MOVE_FINISH);
}

// The player's and the computer's shots both leave with the power the table strikes them at.
TEST_F(SocketTurn, AShotWithoutPowerGoesOutAtThirtyFromThePlayerAndTheComputer) {
    beginMatch("u1");
    ASSERT_TRUE(proxy->sendHitBall(shotVo(1, 0), false));
    proxy->sendHitBallWithComputer(shotVo(1, -3));
    const auto sent = peer().take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, MC::R_HITTING_BALL);
    EXPECT_EQ(sent[1].code, MC::R_HITTING_BALL_WITH_COMPUTER);
    for (const auto& f : sent) {
        ASSERT_TRUE(f.msg);
        std::string why;
        const auto vo = U::genHitBallVo(*f.msg, &why);
        ASSERT_TRUE(vo) << why;
        EXPECT_EQ(vo->power, 30) << f.code;
    }
    EXPECT_EQ(proxy->pendingShot()->power, 30);
}

TEST_F(SocketTurn, ShotsThatDoNotFitAreRefusedOrKept) {
    beginMatch("u2");
    EXPECT_FALSE(proxy->sendHitBall(shotVo(1), true)) << "the opponent's turn";
    EXPECT_EQ(reEnterReason.substr(0, 2), "9,");
    EXPECT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), 1u);
}

TEST_F(SocketTurn, OpponentShotPlaysOnArrivalAndItsTurnFollowsTheRest) {
    beginMatch("u2");
    sendShot(1);
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 1u);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIL_BALL_MOVE_FINISH);
    // The next turn comes while the balls still move: it waits for the rest.
    sendNext("u1", 2);
    EXPECT_EQ(proxy->queuedNextRounds(), 1u);
    EXPECT_EQ(game->getTotalHittingBallCount(), 1);
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    EXPECT_EQ(game->getTotalHittingBallCount(), 2);
    EXPECT_EQ(game->currPlayer(), 0u);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
}

TEST_F(SocketTurn, RecordsOfTheRunningTurnOrAlreadyQueuedChangeNothing) {
    beginMatch("u2");
    sendShot(1);
    sendNext("u2", 1);
    EXPECT_EQ(proxy->queuedNextRounds(), 0u);
    sendNext("u1", 2);
    sendNext("u1", 2);
    EXPECT_EQ(proxy->queuedNextRounds(), 1u);
}

// With the highest queued count M, a record for M + 2 asks for M + 1 by number; a larger gap
// re-enters.
TEST_F(SocketTurn, TurnGaps) {
    beginMatch("u2");
    sendShot(1);
    sendNext("u1", 2);
    peer().take();
    sendNext("u1", 4);
    auto sent = peer().take();
    std::vector<std::string> syncBodies;
    for (const auto& f : sent)
        if (f.code == MC::R_SYNC_NEXT_MSG)
            syncBodies.push_back(std::string(f.msg->begin() + 2, f.msg->end()));
    ASSERT_EQ(syncBodies.size(), 2u);
    EXPECT_EQ(json::parse(syncBodies[0]), (json{{"type", 1}, {"data", 3}}));
    EXPECT_EQ(syncBodies[1], "") << "then a plain sync request";
    EXPECT_EQ(proxy->awaitedMissingHitCount(), 3);
    EXPECT_TRUE(proxy->syncWaitRunning());
    sendNext("u1", 7);
    EXPECT_EQ(reEnterReason.substr(0, 3), "11,");
}

TEST_F(SocketTurn, QueuedTurnsFollowOneAnotherAtTheRestWithTheirClockCut) {
    beginMatch("u2");
    sendShot(1);
    // The opponent goes on at turn 2; turn 3 ended on its clock while the balls moved.
    peer().frameText(MC::S_NEXT_ROUND, nextJson("u2", 2, 30).dump());
    peer().frameText(MC::S_NEXT_ROUND, nextJson("u2", 3, 10, true).dump());
    clock->advance(12000);
    loop.timers().runDue();
    std::vector<int> countDowns;
    struct Seen : platform::mvc::Mediator {
        explicit Seen(std::vector<int>& out) : Mediator("Seen"), out(out) {}
        std::vector<std::string> listNotificationInterests() const override { return {F::NEXT_ROUND}; }
        void handleNotification(const platform::mvc::Notification& n) override {
            out.push_back(n.bodyAs<NextRoundVo>()->countDown);
        }
        std::vector<int>& out;
    };
    facade().registerMediator(std::make_shared<Seen>(countDowns));
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    EXPECT_EQ(game->getTotalHittingBallCount(), 3);
    EXPECT_EQ(countDowns, (std::vector<int>{18, 0})) << "the waited time comes off, never below 0";
}

// A turn handed from the opponent to this player keeps its whole clock: the player could not
// have used the time the record waited.
TEST_F(SocketTurn, AQueuedOwnTurnAfterTheOpponentKeepsItsClock) {
    beginMatch("u2");
    sendShot(1);
    sendNext("u1", 2, 30);
    clock->advance(12000);
    loop.timers().runDue();
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    const auto* vo = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->countDown, 30);
}

TEST_F(SocketTurn, ServerResultBeatsTheLocalVerdictWithinTheWait) {
    struct Case {
        const char* what;
        bool serverInWindow;
    } cases[] = {{"no server result: the local verdict, provisional, after 3000 ms", false},
                 {"a server result in the window: delivered at once", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beginMatch("u1");
        proxy->sendHitBall(shotVo(1), true);
        GameOverVo local = serverResult(1, "u2");
        proxy->sendBallMoveFinish(report(1, 2), local);
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views.back().rfind("waiting ", 0), 0u);
        EXPECT_TRUE(proxy->gameOverWaitRunning());
        clock->advance(2999);
        loop.timers().runDue();
        EXPECT_EQ(notes(F::GAME_OVER), 0u);
        if (c.serverInWindow) {
            sendResult(serverResult(1, "u1"));
            ASSERT_EQ(notes(F::GAME_OVER), 1u);
            const auto* vo = recorder->lastBody<GameOverVo>(F::GAME_OVER);
            ASSERT_TRUE(vo);
            EXPECT_EQ(vo->winPlayerId, "u1");
        } else {
            clock->advance(1);
            loop.timers().runDue();
            ASSERT_EQ(notes(F::GAME_OVER), 1u);
            const auto* p = recorder->lastBody<ProvisionalGameOverVo>(F::GAME_OVER);
            ASSERT_TRUE(p) << "sent as provisional";
        }
        EXPECT_EQ(proxy->state(), SocketProxy::STATE_GAME_OVER);
        EXPECT_EQ(views.back(), "closeWaiting");
        // A booked result follows a provisional verdict once; after a booked one nothing more.
        const size_t expected = c.serverInWindow ? 1u : 2u;
        for (int i = 0; i < 2; ++i) {
            sendResult(serverResult(1, "u1"));
            clock->advance(5000);
            loop.timers().runDue();
            EXPECT_EQ(notes(F::GAME_OVER), expected);
        }
    }
}

// The server books the result after the local verdict was already shown: the booked values
// (winner, coins) replace it, once, also when the player already answered the replay question;
// nothing after it counts again.
TEST_F(SocketTurn, ABookedResultAfterTheProvisionalVerdictIsAppliedOnce) {
    struct Case {
        const char* what;
        bool replyFirst;
    } cases[] = {{"booked after the provisional verdict", false},
                 {"booked after the player asked to play again", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beginMatch("u1");
        proxy->sendHitBall(shotVo(1), true);
        proxy->sendBallMoveFinish(report(1, 2), serverResult(1, "u2"));
        clock->advance(SocketProxy::GAME_OVER_WAIT_MS);
        loop.timers().runDue();
        ASSERT_TRUE(recorder->lastBody<ProvisionalGameOverVo>(F::GAME_OVER));
        EXPECT_TRUE(proxy->bookedResultOwed());
        if (c.replyFirst) proxy->sendGameOverReply(true);
        GameOverVo booked = serverResult(1, "u1");
        booked.userId = "u1";
        booked.coin = 1234;
        booked.winCoin = 50;
        booked.aimTools = {0, 0, 0};
        booked.tasksInfo = {-1, -1};
        peer().frameText(MC::S_GAME_OVER, U::genGameOverJson(booked, true).dump());
        ASSERT_EQ(notes(F::GAME_OVER), 2u);
        EXPECT_FALSE(proxy->bookedResultOwed());
        const auto* vo = recorder->lastBody<GameOverVo>(F::GAME_OVER);
        ASSERT_TRUE(vo) << "the booked result, not provisional";
        EXPECT_EQ(vo->winPlayerId, "u1");
        EXPECT_EQ(vo->coin, 1234);
        EXPECT_EQ(vo->winCoin, 50);
        EXPECT_EQ(proxy->state(), SocketProxy::STATE_GAME_OVER);
        peer().frameText(MC::S_GAME_OVER, U::genGameOverJson(booked, true).dump());
        EXPECT_EQ(notes(F::GAME_OVER), 2u) << "once";
    }
}

TEST_F(SocketTurn, ServerResultWhileTheBallsMoveWaitsForTheRest) {
    beginMatch("u1");
    proxy->sendHitBall(shotVo(1), true);
    sendResult(serverResult(1));
    EXPECT_EQ(notes(F::GAME_OVER), 0u);
    EXPECT_TRUE(proxy->hasServerGameOver());
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    EXPECT_EQ(notes(F::GAME_OVER), 1u);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_GAME_OVER);
}

TEST_F(SocketTurn, EightOnTheBreakLeavesStateFiveForTheNewStart) {
    beginMatch("u1");
    proxy->sendHitBall(shotVo(1), true);
    proxy->sendBallMoveFinish(report(1, 100), std::nullopt);
    proxy->setGameOverAtFirst8BallInPocket();
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_GAME_OVER);
    const auto before = notes(F::START_ONLINE_GAME);
    sendStart(MC::S_START_GAME, playersJson(), nextJson("u2", 1), tableSnapshot());
    EXPECT_EQ(notes(F::START_ONLINE_GAME), before + 1);
}

// A whole match of 300 turns, both players shooting in turn, the shots' hit counts travelling in
// one byte: every turn is applied once and in order.
TEST_F(SocketTurn, ThreeHundredTurns) {
    beginMatch("u1");
    for (int hc = 1; hc <= 300; ++hc) {
        SCOPED_TRACE(hc);
        const bool own = game->currPlayer() == 0;
        if (own) {
            ASSERT_TRUE(proxy->sendHitBall(shotVo(hc), true));
            auto sent = peer().take();
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ((*sent.back().msg)[0], hc & 0xFF);
            sendShot(hc);
        } else {
            sendShot(hc);
            ASSERT_EQ(proxy->state(), SocketProxy::STATE_WAIL_BALL_MOVE_FINISH);
        }
        proxy->sendBallMoveFinish(report(hc), std::nullopt);
        sendNext(own ? "u2" : "u1", hc + 1);
        ASSERT_EQ(game->getTotalHittingBallCount(), hc + 1);
        ASSERT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
        peer().take();
    }
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 150u) << "the opponent's shots, each once";
    EXPECT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), 0u);
}

// After the result: the reply goes out only in state 5, the opponent's answer is shown, and the
// server's replay-ready and new start begin the next match.
TEST_F(SocketTurn, PlayAgainAfterTheResult) {
    beginMatch("u1");
    proxy->sendGameOverReply(true);
    EXPECT_TRUE(sentCodes().empty()) << "no result yet";
    proxy->sendHitBall(shotVo(1), true);
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    sendResult(serverResult(1));
    ASSERT_EQ(proxy->state(), SocketProxy::STATE_GAME_OVER);
    peer().take();
    peer().frame(MC::S_REPLAY_AT_GAME_OVER, {1});
    ASSERT_EQ(notes(F::SHOW_INFO_AT_GAMEOVER), 1u);
    EXPECT_TRUE(*recorder->lastBody<bool>(F::SHOW_INFO_AT_GAMEOVER));
    peer().frame(MC::S_REPLAY_AT_GAME_OVER, {0});
    EXPECT_FALSE(*recorder->lastBody<bool>(F::SHOW_INFO_AT_GAMEOVER));
    proxy->sendGameOverReply(true);
    auto sent = peer().take();
    std::erase_if(sent, [](const SocketMessage& f) { return f.code == MC::R_MSG_REVI_RESP; });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MC::R_REPLAY_AT_GAME_OVER);
    EXPECT_EQ(*sent[0].msg, Bytes{1});
    const auto entered = notes(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
    peer().frame(MC::S_REPLAY_READY);
    EXPECT_EQ(notes(F::SUCCESS_OF_ENTER_ONLINE_ROOM), entered + 1);
    const auto starts = notes(F::START_ONLINE_GAME);
    sendStart(MC::S_START_GAME, playersJson(), nextJson("u2", 1), tableSnapshot(), true);
    EXPECT_EQ(notes(F::START_ONLINE_GAME), starts + 1);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
}

// S 17 starts the opponent's countdown only on the opponent's turn.
TEST_F(SocketTurn, TheOpponentsCountdownOnlyOnTheirTurn) {
    for (const char* first : {"u1", "u2"}) {
        SCOPED_TRACE(first);
        TearDown();
        SetUp();
        beginMatch(first);
        const auto before = notes(F::START_SHOW_OPPO_COUNT_DOWN);
        peer().frame(MC::S_START_COUNT_DOWN_AT_OPPO);
        EXPECT_EQ(notes(F::START_SHOW_OPPO_COUNT_DOWN), before + (std::string(first) == "u2" ? 1 : 0));
    }
}

// A ball rest the server never answers: after 7 s the report goes out again as the bytes first
// sent (the table may have moved on since), a sync request follows, and 5 s of silence more
// re-enter with reason 4.
TEST_F(SocketTurn, AnUnansweredReportIsResentAsFirstSentThenReEnters) {
    beginMatch("u1");
    proxy->sendHitBall(shotVo(1), true);
    sendShot(1);
    peer().take();
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    auto first = peer().take();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].code, MC::R_BALL_MOVE_FINISH);
    // The table changes before the resend.
    billiard::gameTable().balls[2]->setPosition(10, 10);
    clock->advance(6999);
    loop.timers().runDue();
    EXPECT_TRUE(peer().take().empty());
    clock->advance(1);
    loop.timers().runDue();
    auto again = peer().take();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].code, MC::R_BALL_MOVE_FINISH);
    EXPECT_EQ(again[0].msg, first[0].msg) << "the stored bytes, not a new report";
    EXPECT_EQ(again[1].code, MC::R_SYNC_NEXT_MSG);
    EXPECT_TRUE(proxy->syncWaitRunning());
    clock->advance(5000);
    loop.timers().runDue();
    EXPECT_EQ(reEnterReason.substr(0, 4), "4,4,");
    EXPECT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), 1u);
    EXPECT_FALSE(proxy->connected()) << "closed first";
}

// The server asks for a shot or report again by hit count: the stored bytes go out under the
// code they were first sent with; one never sent is not made up.
TEST_F(SocketTurn, TheServersResendRequestGetsTheStoredBytes) {
    beginMatch("u1");
    proxy->sendHitBall(shotVo(1), true);
    auto shot = peer().take();
    sendShot(1);
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    auto rest = peer().take();
    std::erase_if(rest, [](const SocketMessage& f) { return f.code == MC::R_MSG_REVI_RESP; });
    struct Case {
        int code, hc;
        std::optional<Bytes> expected;
    } cases[] = {
        {MC::R_HITTING_BALL, 1, shot[0].msg},
        {MC::R_BALL_MOVE_FINISH, 1, rest[0].msg},
        {MC::R_HITTING_BALL, 2, std::nullopt},
        {MC::R_UPDATE_POWER, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        peer().frame(MC::S_NEED_RE_SEND_DATA,
                     {static_cast<std::uint8_t>(c.code), static_cast<std::uint8_t>(c.hc)});
        auto sent = peer().take();
        std::erase_if(sent, [](const SocketMessage& f) { return f.code == MC::R_MSG_REVI_RESP; });
        if (!c.expected) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, c.code);
        EXPECT_EQ(sent[0].msg, c.expected);
    }
}

}  // namespace
}  // namespace billiard::testing
