// Snapshots of a running match: when the local game resumes in place and when it restarts from
// the server's, the halves in either order, and digests that make the client ask again.
#include "SocketFixture.h"

namespace billiard::testing {
namespace {

using F = VarevedGameFacade;
using MC = MessageCode;

class SocketResync : public SocketFixture {
  protected:
    void sendSnapshot(const json& players, int hc, const std::vector<BallSimpleDataVo>& balls,
                      bool ballsFirst = false) {
        sendStart(MC::S_RETURN_ENTER_EXIST_GAME, players, nextJson(hc % 2 ? "u1" : "u2", hc), balls,
                  ballsFirst);
    }
    bool restarted() const { return notes(F::START_ONLINE_GAME) > startsBefore; }
    std::size_t startsBefore = 0;
};

TEST_F(SocketResync, ResumeOrRestartByStateCountsNameUsersAndBalls) {
    struct Case {
        const char* what;
        // Brings the running match (turn 1, own shot) to the state compared.
        int stage;  // 0: awaiting the shot; 1: balls moving; 2: at rest, shot echoed; 3: at rest, no echo
        int snapshotHc;
        std::string fullname = NAME;
        std::string opponent = "u2";
        double moveBy = 0;  // added to one ball's x in the snapshot
        bool ballsFirst = false;
        bool resumed;
        int stateAfter;
    } cases[] = {
        {"same turn, same balls: resume", 0, 1, NAME, "u2", 0, false, true, SocketProxy::STATE_WAIT_HIT_BALL},
        {"halves the other way round", 0, 1, NAME, "u2", 0, true, true, SocketProxy::STATE_WAIT_HIT_BALL},
        {"a ball off by a hair: restart", 0, 1, NAME, "u2", 1e-9, false, false,
         SocketProxy::STATE_WAIT_HIT_BALL},
        {"another match: restart", 0, 1, "102001WXYZ", "u2", 0, false, false,
         SocketProxy::STATE_WAIT_HIT_BALL},
        {"another opponent: restart", 0, 1, NAME, "u3", 0, false, false, SocketProxy::STATE_WAIT_HIT_BALL},
        {"balls were moving: restart", 1, 1, NAME, "u2", 0, false, false, SocketProxy::STATE_WAIT_HIT_BALL},
        {"at rest, the next turn in it: resume into that turn", 2, 2, NAME, "u2", 0, false, true,
         SocketProxy::STATE_WAIT_HIT_BALL},
        {"at rest, the shot not yet taken by the server: keep waiting", 3, 1, NAME, "u2", 0, false, true,
         SocketProxy::STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND},
        {"awaiting the shot, a later turn: restart", 0, 3, NAME, "u2", 0, false, false,
         SocketProxy::STATE_WAIT_HIT_BALL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        beginMatch("u1");
        if (c.stage >= 1) proxy->sendHitBall(shotVo(1), true);
        if (c.stage == 2) sendShot(1);
        if (c.stage >= 2) proxy->sendBallMoveFinish(report(1), std::nullopt);
        views.clear();
        startsBefore = notes(F::START_ONLINE_GAME);
        const auto beginsBefore = notes(F::BEGIN_HITTING_BALL);
        auto balls = tableSnapshot();
        balls[3].positionX += c.moveBy;
        sendSnapshot(playersJson(c.fullname, c.opponent), c.snapshotHc, balls, c.ballsFirst);
        EXPECT_EQ(!restarted(), c.resumed);
        EXPECT_EQ(notes(F::RESUME_GAME), 1u);
        EXPECT_EQ(proxy->state(), c.stateAfter);
        if (c.resumed) {
            EXPECT_EQ(notes(F::UNSHOW_ALL_DIALOG), 1u);
            EXPECT_TRUE(views.empty());
            if (c.stage == 0) {
                EXPECT_EQ(notes(F::BEGIN_HITTING_BALL), beginsBefore + 1) << "the turn starts again";
            }
            if (c.stage == 2) {
                EXPECT_EQ(game->getTotalHittingBallCount(), 2);
            }
        } else {
            ASSERT_EQ(views.size(), 1u);
            EXPECT_EQ(views[0], std::string("reSync ") + NAME);
            EXPECT_EQ(notes(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG), 1u);
        }
    }
}

// A wrong digest in either half asks for the snapshot again (kind 3 with its turn), at most once
// in 3000 ms, and nothing of it is applied.
TEST_F(SocketResync, AWrongDigestAsksAgainAtMostOnceIn3Seconds) {
    beginMatch("u1");
    auto players = U::genStartGamePlayersPart(playersJson(), nextJson("u1", 1));
    const std::string text(players.begin(), players.end());
    const auto at = text.find("\"coin\":1000");
    ASSERT_NE(at, std::string::npos);
    players[at + 10] = '1';  // still JSON, no longer what the digest covers
    auto balls = U::genStartGameBallsPart(U::genBallsByteArry(tableSnapshot()));
    std::vector<int> asked;
    for (int i = 0; i < 2; ++i) {
        peer().frame(MC::S_RETURN_ENTER_EXIST_GAME, players);
        peer().frame(MC::S_RETURN_ENTER_EXIST_GAME, balls);
        for (const auto& f : peer().take())
            if (f.code == MC::R_NEED_RE_SEND_DATA) {
                ASSERT_EQ(f.msg->size(), 2u);
                asked.push_back((*f.msg)[0]);
                EXPECT_EQ((*f.msg)[1], 1);
            }
        clock->advance(1000);
        loop.timers().runDue();
    }
    EXPECT_EQ(asked, std::vector<int>{MC::S_RETURN_ENTER_EXIST_GAME});
    EXPECT_EQ(notes(F::RESUME_GAME), 0u);
    clock->advance(2001);
    peer().frame(MC::S_RETURN_ENTER_EXIST_GAME, balls);
    peer().frame(MC::S_RETURN_ENTER_EXIST_GAME, players);
    EXPECT_EQ(sentCodes(), std::vector<int>{MC::R_NEED_RE_SEND_DATA}) << "asked again after the window";
}

TEST_F(SocketResync, ANextTurnOrShotWithAWrongDigestIsAskedForAgain) {
    beginMatch("u2");
    auto shot = U::genHitBallByteArray(shotVo(1));
    shot[10] ^= 0x01;
    peer().frame(MC::S_HITTING_BALL, shot);
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 0u);
    auto sent = peer().take();
    std::erase_if(sent, [](const SocketMessage& f) { return f.code == MC::R_MSG_REVI_RESP; });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MC::R_NEED_RE_SEND_DATA);
    EXPECT_EQ((*sent[0].msg)[0], MC::S_HITTING_BALL);
    sendShot(1);
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    peer().take();
    clock->advance(3001);
    json next = nextJson("u1", 2);
    next["hash"] = "00000000000000000000000000000000";
    peer().frameText(MC::S_NEXT_ROUND, next.dump());
    EXPECT_EQ(game->getTotalHittingBallCount(), 1);
    sent = peer().take();
    std::erase_if(sent, [](const SocketMessage& f) { return f.code == MC::R_MSG_REVI_RESP; });
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].code, MC::R_NEED_RE_SEND_DATA);
    EXPECT_EQ((*sent[0].msg)[0], MC::S_NEXT_ROUND);
    EXPECT_EQ((*sent[0].msg)[1], 2);
}

// A start message is taken only before a match or after its result.
TEST_F(SocketResync, AStartDuringARunningMatchIsIgnored) {
    beginMatch("u1");
    proxy->sendHitBall(shotVo(1), true);
    sendShot(1);
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    sendNext("u2", 2);
    const auto before = notes(F::START_ONLINE_GAME);
    sendStart(MC::S_START_GAME, playersJson(), nextJson("u1", 1), tableSnapshot());
    EXPECT_EQ(notes(F::START_ONLINE_GAME), before);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
}

}  // namespace
}  // namespace billiard::testing

namespace billiard::testing {
namespace {

// A shot released while the connection is being made again goes out once the snapshot resumes
// the same turn; any other outcome forgets it.
TEST_F(SocketResync, AShotKeptWhileConnectingGoesOutOnlyOnAResumeOfItsTurn) {
    for (const bool sameTurn : {true, false}) {
        SCOPED_TRACE(sameTurn ? "resumed" : "restarted");
        TearDown();
        SetUp();
        beginMatch("u1");
        // The watchdog over the open connection ends it and asks to re-enter.
        proxy->startConnForceReleaseTimer(true);
        clock->advance(SocketProxy::CONN_FORCE_OPEN_MS);
        loop.timers().runDue();
        ASSERT_FALSE(proxy->connected());
        proxy->connect(answer);
        ASSERT_EQ(proxy->state(), SocketProxy::STATE_CONNECTING);
        EXPECT_FALSE(proxy->sendHitBall(shotVo(1), true));
        EXPECT_TRUE(proxy->shotKeptWhileConnecting());
        peer().accept();
        peer().greet();
        peer().frame(MC::S_ENTER_ROOM_READY, {1});
        peer().take();
        auto balls = tableSnapshot();
        if (!sameTurn) balls[2].positionY += 1;
        sendSnapshot(playersJson(), 1, balls);
        EXPECT_FALSE(proxy->shotKeptWhileConnecting());
        EXPECT_EQ(sentCodes(), sameTurn ? std::vector<int>{MC::R_HITTING_BALL} : std::vector<int>{});
    }
}

}  // namespace
}  // namespace billiard::testing

namespace billiard::testing {
namespace {

// A snapshot taken while the balls moved restarts the match; the server sends the turn's shot
// right after it, while the game laid out again still lets its balls settle. The shot waits for
// the rest and is played once, so the restarted turn never starts after its own shot.
TEST_F(SocketResync, TheSnapshotsShotWaitsUntilTheRestartedTableRests) {
    for (const bool ownShot : {true, false}) {
        SCOPED_TRACE(ownShot ? "the own shot" : "the opponent's shot");
        TearDown();
        SetUp();
        beginMatch(ownShot ? "u1" : "u2");
        if (ownShot)
            proxy->sendHitBall(shotVo(1), true);
        else
            sendShot(1);
        ASSERT_EQ(proxy->state(), SocketProxy::STATE_WAIL_BALL_MOVE_FINISH);
        const auto played = notes(F::START_HITTING_BALL_WITH_VO);
        const auto starts = notes(F::START_ONLINE_GAME);
        sendStart(MC::S_RETURN_ENTER_EXIST_GAME, playersJson(), nextJson(ownShot ? "u1" : "u2", 1),
                  tableSnapshot());
        ASSERT_EQ(notes(F::START_ONLINE_GAME), starts + 1) << "restarted";
        ASSERT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
        // The game laid out again: its balls settle.
        game->setInBallMoving(true);
        sendShot(1);
        EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), played) << "not while the balls settle";
        EXPECT_TRUE(proxy->shotHeldForTheRest());
        clock->advance(500);
        loop.timers().runDue();
        EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), played);
        game->setInBallMoving(false);
        clock->advance(SocketProxy::HELD_SHOT_POLL_MS);
        loop.timers().runDue();
        EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), played + 1);
        EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIL_BALL_MOVE_FINISH);
        EXPECT_FALSE(proxy->shotHeldForTheRest());
        clock->advance(5000);
        loop.timers().runDue();
        EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), played + 1) << "once";
    }
}

// A held shot whose balls never rest is given up after the limit, with a logged error; the
// turn's waits then recover the match as for any lost shot.
TEST_F(SocketResync, AHeldShotWhoseBallsNeverRestIsGivenUp) {
    beginMatch("u2");
    game->setInBallMoving(true);
    sendShot(1);
    ASSERT_TRUE(proxy->shotHeldForTheRest());
    clock->advance(SocketProxy::HELD_SHOT_MAX_MS + SocketProxy::HELD_SHOT_POLL_MS);
    loop.timers().runDue();
    EXPECT_FALSE(proxy->shotHeldForTheRest());
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 0u);
    EXPECT_NE(
        std::find_if(logLines.begin(), logLines.end(),
                     [](const std::string& l) { return l.find("never came to rest") != std::string::npos; }),
        logLines.end());
}

}  // namespace
}  // namespace billiard::testing
