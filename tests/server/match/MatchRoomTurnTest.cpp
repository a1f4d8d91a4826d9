#include "MatchTestSupport.h"

namespace server::test {
namespace {

TEST_F(TurnTest, AShotIsAcknowledgedAndEchoedToBothUnchanged) {
    start();
    const Bytes frame = shotFrame(shotAt(1, balls));
    raw(shooter(), frame);
    auto got = take(shooter());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, MessageCode::S_MSG_REVI_RESP);
    EXPECT_EQ((*got[0].msg)[0], MessageCode::R_HITTING_BALL);
    EXPECT_EQ(got[1].code, MessageCode::S_HITTING_BALL);
    EXPECT_EQ(*got[1].msg, Bytes(frame.begin() + 3, frame.end()));
    auto echo = find(waiter(), MessageCode::S_HITTING_BALL);
    ASSERT_TRUE(echo);
    EXPECT_EQ(*echo->msg, *got[1].msg);
    // The shooter's own resend while the balls move is echoed again, to it alone.
    raw(shooter(), frame);
    EXPECT_TRUE(find(shooter(), MessageCode::S_HITTING_BALL));
    EXPECT_FALSE(find(waiter(), MessageCode::S_HITTING_BALL));
}

TEST_F(TurnTest, TheNextTurnFollowsTheReferee) {
    struct Case {
        const char* name;
        int fault;
        std::vector<int> pocketed;
        bool samePlayer;
        bool freeBall;
        std::vector<int> fs;
    };
    const std::vector<Case> cases = {
        {"nothing pocketed", 0, {}, false, false, {}},
        {"a ball pocketed", 0, {3}, true, false, {}},
        {"no ball touched", 2, {}, false, true, {2}},
        {"cue ball pocketed with a ball", 1, {0, 5}, false, true, {1}},
        {"only the opponent's balls", 4, {9}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.conns.clear();
        make();
        hc = 1;
        start();
        const std::string before = shooterId;
        auto next = turn(c.fault, -1, c.pocketed);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->hittingBallCount, 2);
        EXPECT_EQ(next->nextRoundUserId == before, c.samePlayer);
        EXPECT_EQ(next->nextRoundIsFreeBall, c.freeBall);
        EXPECT_EQ(next->fouls.value_or(std::vector<int>{}), c.fs);
        EXPECT_FALSE(next->lastRoundIsTimeout);
        EXPECT_EQ(next->countDown, 30);
    }
}

TEST_F(TurnTest, ShotsFromTheWrongSeatStaleOrBrokenAreRefused) {
    start();
    // A stale or early hit count is ignored.
    raw(shooter(), shotFrame(shotAt(0, balls)));
    raw(shooter(), shotFrame(shotAt(2, balls)));
    EXPECT_FALSE(find(waiter(), MessageCode::S_HITTING_BALL));
    EXPECT_FALSE(closed(shooter()));
    // A wrong digest is asked for again.
    Bytes bad = shotFrame(shotAt(1, balls));
    bad[60] ^= 1;
    raw(shooter(), bad);
    auto again = find(shooter(), MessageCode::S_NEED_RE_SEND_DATA);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again->msg, (Bytes{22, 1}));
    // The seat not on turn loses the game by it.
    raw(waiter(), shotFrame(shotAt(1, balls)));
    EXPECT_TRUE(closedWith(waiter(), MessageCode::WRONG_DATA));
    auto r = result(shooter());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->winPlayerId, shooterId);
}

TEST_F(TurnTest, AShotThatIsNoShotClosesThePeer) {
    struct Case {
        const char* name;
        std::function<void(billiard::ServerHittingBallVo&)> spoil;
    };
    const std::vector<Case> cases = {
        {"NaN direction", [](auto& s) { s.velocityX = std::nan(""); }},
        {"power above 250", [](auto& s) { s.power = 251; }},
        {"not a unit direction", [](auto& s) { s.velocityX = 2; }},
        {"spin outside the ball", [](auto& s) { s.guideBallPointX = 1.5; }},
        {"infinite position", [](auto& s) { s.guideBallPositionY = INFINITY; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.conns.clear();
        make();
        start();
        auto s = shotAt(1, balls);
        c.spoil(s);
        raw(shooter(), shotFrame(s));
        EXPECT_TRUE(closedWith(shooter(), MessageCode::WRONG_DATA));
        EXPECT_FALSE(find(waiter(), MessageCode::S_HITTING_BALL));
    }
}

TEST_F(TurnTest, ReportsThatDisagreeEndTheRoomForBothWithMinus43) {
    start();
    raw(shooter(), shotFrame(shotAt(1, balls)));
    raw(a, reportFrame(1, balls, 0, -1, {3}));
    raw(b, reportFrame(1, balls, 0, -1, {4}));
    EXPECT_TRUE(closedWith(a, MessageCode::S_MOVE_FINISH_UN_EQUALE));
    EXPECT_TRUE(closedWith(b, MessageCode::S_MOVE_FINISH_UN_EQUALE));
    EXPECT_EQ(lobby.count("result"), 0);
    EXPECT_EQ(lobby.count("clear"), 2);
    // The same process seats a new room and plays on.
    advance(10);
    const ConnectionId c = login("200003");
    const ConnectionId d = login("200004");
    auto s = readStart(c);
    ASSERT_TRUE(s);
    ASSERT_TRUE(readStart(d));
    const ConnectionId on = s->nextRoundVo->nextRoundUserId == "200003" ? c : d;
    raw(on, shotFrame(shotAt(1, s->balls)));
    raw(c, reportFrame(1, s->balls));
    raw(d, reportFrame(1, s->balls));
    EXPECT_TRUE(find(c, MessageCode::S_NEXT_ROUND));
}

TEST_F(TurnTest, TheCountersAndTheRunAreEachPlayersOwn) {
    start();
    raw(shooter(), shotFrame(shotAt(1, balls)));
    raw(a, reportFrame(1, balls, 0, -1, {}, std::nullopt, 3, "0,1,2,3,4,5,6,7,8,9,10,11,12,13"));
    raw(b, reportFrame(1, balls, 0, -1, {}, std::nullopt, 0));
    EXPECT_TRUE(find(a, MessageCode::S_NEXT_ROUND));
    EXPECT_FALSE(closed(a));
}

TEST_F(TurnTest, AWonGameIsBookedOnceAndEachPlayerGetsItsOwnSelf) {
    start();
    const std::string winner = shooterId;
    turn(0, 1, {8});
    auto ra = result(a), rb = result(b);
    ASSERT_TRUE(ra);
    ASSERT_TRUE(rb);
    EXPECT_EQ(ra->gameOverType, 1);
    EXPECT_EQ(ra->winPlayerId, winner);
    EXPECT_EQ(ra->winCoin, 50);
    EXPECT_EQ(ra->hitBallCount, 1);
    EXPECT_EQ(ra->winExp, 3);
    EXPECT_EQ(ra->lostExp, 1);
    EXPECT_EQ(ra->userId, "200001");
    EXPECT_EQ(rb->userId, "200002");
    EXPECT_EQ(ra->coin, lobby.coins["200001"]);
    EXPECT_EQ(rb->coin, lobby.coins["200002"]);
    EXPECT_EQ(lobby.count("result"), 1);
    const json& booking = lobby.posts[size_t(std::find_if(lobby.posts.begin(), lobby.posts.end(),
                                                          [](const json& p) { return p["op"] == "result"; }) -
                                             lobby.posts.begin())];
    EXPECT_EQ(booking["matchName"], fullname);
    EXPECT_EQ(booking["gameNo"], 1);
    EXPECT_EQ(booking["winnerId"], winner);
}

TEST_F(TurnTest, AFailedBookingIsRetriedAndTheResultWaitsForIt) {
    lobby.failBookings = {0, 503};
    start();
    turn(0, 1, {8});
    EXPECT_FALSE(find(a, MessageCode::S_GAME_OVER));
    advance(MatchLedger::FIRST_RETRY_MS);
    EXPECT_FALSE(find(a, MessageCode::S_GAME_OVER));
    advance(2 * MatchLedger::FIRST_RETRY_MS);
    auto r = result(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->coin, lobby.coins["200001"]);
    EXPECT_EQ(lobby.count("result"), 3);
    EXPECT_EQ(lobby.booked.size(), 1u);
}

// A lobby that stays away past the wait: the players hear the result as pending (no "self"),
// the ledger keeps trying with longer pauses, and the game is booked once the lobby is back.
TEST_F(TurnTest, AResultOutlastsALongLobbyOutage) {
    lobby.failBookings = std::deque<int>(100, 0);
    start();
    turn(0, 1, {8});
    advance(MatchRoom::BOOKING_WAIT_MS);
    auto m = find(a, MessageCode::S_GAME_OVER);
    ASSERT_TRUE(m);
    EXPECT_FALSE(bodyJson(*m).contains("self"));
    EXPECT_TRUE(lobby.booked.empty());
    const int triedSoFar = lobby.count("result");
    advance(10 * 60 * 1000, 500);
    EXPECT_LT(lobby.count("result") - triedSoFar, 40) << "the pauses grow";
    lobby.failBookings.clear();
    advance(MatchLedger::MAX_RETRY_MS + 1000, 500);
    EXPECT_EQ(lobby.booked.size(), 1u);
    EXPECT_EQ(hall->ledger().pending(), 0u);
}

TEST_F(TurnTest, ARefusedBookingStillEndsTheGameWithoutSelf) {
    lobby.failBookings = {400};
    start();
    turn(0, 1, {8});
    auto m = find(a, MessageCode::S_GAME_OVER);
    ASSERT_TRUE(m);
    EXPECT_FALSE(bodyJson(*m).contains("self"));
}

TEST_F(TurnTest, TheResultCanBeHeldForTests) {
    options.testDelayGameOverMs = 5000;
    make();
    start();
    turn(0, 3, {8, 0});
    advance(4900);
    EXPECT_FALSE(find(a, MessageCode::S_GAME_OVER));
    EXPECT_EQ(lobby.count("result"), 0);
    advance(200);
    auto r = result(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gameOverType, 3);
    EXPECT_EQ(r->winPlayerId, waiterId());
}

// While the result is held, a client that already shows its own verdict may answer the replay
// question: the answer counts once the result is out, and both play again or the room closes.
TEST_F(TurnTest, AReplayAnswerGivenWhileTheResultIsHeldCountsAfterIt) {
    for (int leave = 0; leave < 2; ++leave) {
        SCOPED_TRACE(leave ? "one leaves early" : "both play again, one early");
        options.testDelayGameOverMs = 5000;
        make();
        hc = 1;
        start();
        turn(0, 3, {8, 0});
        raw(a, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, leave ? 0 : 1));
        advance(1000);
        EXPECT_FALSE(find(b, MessageCode::S_REPLAY_AT_GAME_OVER)) << "not before the result";
        advance(4100);
        ASSERT_TRUE(result(a));
        ASSERT_TRUE(result(b));
        auto toB = find(b, MessageCode::S_REPLAY_AT_GAME_OVER);
        ASSERT_TRUE(toB);
        EXPECT_EQ((*toB->msg)[0], leave ? 0 : 1);
        if (leave) {
            EXPECT_TRUE(closed(a));
            EXPECT_TRUE(closed(b));
            continue;
        }
        raw(b, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
        EXPECT_TRUE(find(a, MessageCode::S_REPLAY_READY));
        EXPECT_TRUE(readStart(a));
        EXPECT_TRUE(readStart(b));
    }
}

TEST_F(TurnTest, TheEightOnTheBreakStartsTheGameAgainUnbooked) {
    start();
    turn(64, 100, {8});
    auto s = readStart(a);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->nextRoundVo->hittingBallCount, 1);
    EXPECT_TRUE(readStart(b));
    EXPECT_EQ(lobby.count("result"), 0);
}

TEST_F(TurnTest, ABallOffTheTableEndsTheRoomUnbooked) {
    start();
    turn(0, -2);
    EXPECT_TRUE(closedWith(a, MessageCode::S_SYNC_ROOM_ERROR));
    EXPECT_TRUE(closedWith(b, MessageCode::S_SYNC_ROOM_ERROR));
    EXPECT_EQ(lobby.count("result"), 0);
}

TEST_F(TurnTest, TheClockRunningOutPassesTheTurnWithBallInHandAndThreeTimesLoses) {
    start();
    const std::string late = shooterId;
    std::vector<int> expected;
    for (int i = 0; i < 2; ++i) {
        // The late player's turns run out; the other pockets nothing in between.
        advance(30000 + MatchRoom::TURN_SLACK_MS + 100);
        auto n = find(a, MessageCode::S_NEXT_ROUND);
        ASSERT_TRUE(n);
        auto vo = SocketUtils::genNextRoundVo(*n->msg);
        ASSERT_TRUE(vo);
        expected.push_back(256);
        EXPECT_TRUE(vo->lastRoundIsTimeout);
        EXPECT_TRUE(vo->nextRoundIsFreeBall);
        EXPECT_EQ(vo->fouls.value_or(std::vector<int>{}), expected);
        EXPECT_NE(vo->nextRoundUserId, late);
        hc = vo->hittingBallCount;
        shooterId = vo->nextRoundUserId;
        take(b);
        turn();
        ASSERT_EQ(shooterId, late);
        take(a);
    }
    advance(30000 + MatchRoom::TURN_SLACK_MS + 100);
    auto r = result(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gameOverType, 4);
    EXPECT_NE(r->winPlayerId, late);
    EXPECT_EQ(r->foulsDatas[late], (std::vector<int>{256, 256, 256}));
}

TEST_F(TurnTest, AThirdFoulEndsTheGameWithType4EvenWhenTheReportsSayNot) {
    start();
    const std::string fouler = shooterId;
    for (int i = 0; i < 2; ++i) {
        turn(2);
        ASSERT_NE(shooterId, fouler);
        turn();
        ASSERT_EQ(shooterId, fouler);
    }
    turn(2);
    auto r = result(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gameOverType, 4);
    EXPECT_NE(r->winPlayerId, fouler);
}

TEST_F(TurnTest, BothPlayAgainOrOneLeaves) {
    start();
    turn(0, 1, {8});
    ASSERT_TRUE(result(a));
    ASSERT_TRUE(result(b));
    raw(a, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
    auto toB = find(b, MessageCode::S_REPLAY_AT_GAME_OVER);
    ASSERT_TRUE(toB);
    EXPECT_EQ((*toB->msg)[0], 1);
    raw(b, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
    EXPECT_TRUE(find(a, MessageCode::S_REPLAY_READY));
    auto again = readStart(a);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fullname, fullname);
    ASSERT_TRUE(readStart(b));
    balls = again->balls;
    shooterId = again->nextRoundVo->nextRoundUserId;
    hc = 1;
    turn(0, 2, {8});
    auto second = result(a);
    ASSERT_TRUE(second);
    EXPECT_EQ(lobby.count("result"), 2);
    int games = 0;
    for (const json& p : lobby.posts)
        if (p["op"] == "result") games = p["gameNo"];
    EXPECT_EQ(games, 2);
    take(b);
    raw(b, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 0));
    auto toA = find(a, MessageCode::S_REPLAY_AT_GAME_OVER);
    ASSERT_TRUE(toA);
    EXPECT_EQ((*toA->msg)[0], 0);
    EXPECT_TRUE(find(a, MessageCode::S_CLOSE_RELEASE_ROOM_AT_GAMEOVER));
    EXPECT_TRUE(closed(a));
    EXPECT_TRUE(closed(b));
}

TEST_F(TurnTest, ThreeHundredTurnsKeepTheirOrderPastTheByte) {
    start();
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(turn()) << "turn " << hc;
    }
    EXPECT_EQ(hc, 301);
    // The byte of turn 300 is read as the turn before, not as one 255 turns ahead.
    raw(shooter(), shotFrame(shotAt(300, balls)));
    EXPECT_FALSE(find(waiter(), MessageCode::S_HITTING_BALL));
    raw(shooter(), shotFrame(shotAt(301, balls)));
    EXPECT_TRUE(find(waiter(), MessageCode::S_HITTING_BALL));
}

}  // namespace
}  // namespace server::test
