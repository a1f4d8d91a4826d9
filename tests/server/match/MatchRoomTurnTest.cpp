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

// Every turn is the room's own ruling on the stroke it played: the next shooter, ball in hand
// and the fouls are the referee's, whatever the stroke did.
TEST_F(TurnTest, TheNextTurnFollowsTheRoomsOwnPlay) {
    start();
    int misses = 0, kept = 0;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE("turn " + std::to_string(hc));
        // Every third stroke misses every ball, so fouls and ball in hand come up as well.
        const bool miss = i % 3 == 2;
        const auto stroke = miss ? missStroke() : legalStroke();
        const MatchTable::Played p = follow.predict(stroke);
        const std::string before = shooterId;
        auto next = turn(stroke);
        if (p.judgement.verdict) {
            EXPECT_FALSE(next);
            EXPECT_TRUE(result(a));
            break;
        }
        ASSERT_TRUE(next);
        EXPECT_EQ(next->nextRoundUserId, p.judgement.nextRole == 0 ? "200001" : "200002");
        EXPECT_EQ(next->nextRoundIsFreeBall, p.judgement.nextIsFreeBall);
        EXPECT_EQ(next->fouls.value_or(std::vector<int>{}), p.judgement.fouls);
        EXPECT_FALSE(next->lastRoundIsTimeout);
        EXPECT_EQ(next->countDown, 30);
        if (miss) {
            ++misses;
            EXPECT_NE(next->nextRoundUserId, before);
            EXPECT_TRUE(next->nextRoundIsFreeBall);
            ASSERT_FALSE(p.judgement.fouls.empty());
            EXPECT_EQ(p.judgement.fouls.back(), 2);
        }
        kept += next->nextRoundUserId == before;
        // The room's table at rest is the one the test played.
        EXPECT_EQ(hall->room(fullname)->balls().size(), balls.size());
        EXPECT_EQ(MatchTable::difference(hall->room(fullname)->balls(), balls), "");
    }
    EXPECT_GT(misses, 0);
    EXPECT_EQ(hall->room(fullname) ? hall->room(fullname)->misreports("200001") : 0, 0);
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

// Two reports that disagree decide nothing: the room's own play goes on, and the report that
// was not the room's is counted against its player.
TEST_F(TurnTest, ReportsThatDisagreeNoLongerVoidTheGame) {
    start();
    const MatchTable::Played p = follow.predict(legalStroke());
    Lie other;
    other.pocketed = std::vector<int>{3, 4};
    other.fault = 0;
    auto next = turn(legalStroke(), {}, other);
    ASSERT_TRUE(next) << "the game goes on";
    EXPECT_FALSE(closed(a));
    EXPECT_FALSE(closed(b));
    EXPECT_EQ(next->nextRoundUserId, p.judgement.nextRole == 0 ? "200001" : "200002");
    EXPECT_EQ(lobby.count("result"), 0);
    EXPECT_EQ(lobby.count("clear"), 0);
    EXPECT_EQ(hall->room(fullname)->misreports("200001"), 0);
    EXPECT_EQ(hall->room(fullname)->misreports("200002"), 1);
    bool logged = false;
    for (const std::string& l : logLines)
        logged |= l.find("the report of 200002 at 1 differs") != std::string::npos &&
                  l.find("pocketed [3,4]") != std::string::npos;
    EXPECT_TRUE(logged) << "the log names both values";
}

TEST_F(TurnTest, TheCountersAndTheRunAreEachPlayersOwn) {
    start();
    const MatchTable::Played p = follow.predict(legalStroke());
    raw(shooter(), shotFrame(legalStroke()));
    // The same rest with each device's own run and counters.
    raw(a, reportFrame(1, p.balls, int(p.judgement.faultMask), -1, p.pots, std::nullopt, 3,
                       "0,1,2,3,4,5,6,7,8,9,10,11,12,13"));
    raw(b, reportFrame(1, p.balls, int(p.judgement.faultMask), -1, p.pots, std::nullopt, 0));
    EXPECT_TRUE(find(a, MessageCode::S_NEXT_ROUND));
    EXPECT_FALSE(closed(a));
    EXPECT_EQ(hall->room(fullname)->misreports("200001"), 0);
    EXPECT_EQ(hall->room(fullname)->misreports("200002"), 0);
}

TEST_F(TurnTest, AWonGameIsBookedOnceAndEachPlayerGetsItsOwnSelf) {
    start();
    const std::string loser = foulOut();
    const std::string winner = loser == "200001" ? "200002" : "200001";
    auto ra = result(a), rb = result(b);
    ASSERT_TRUE(ra);
    ASSERT_TRUE(rb);
    EXPECT_EQ(ra->gameOverType, 4);
    EXPECT_EQ(ra->winPlayerId, winner);
    EXPECT_EQ(ra->winCoin, 50);
    EXPECT_EQ(ra->hitBallCount, 5);
    EXPECT_EQ(ra->foulsDatas[loser], (std::vector<int>{2, 2, 2}));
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
    foulOut();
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
    foulOut();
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
    foulOut();
    auto m = find(a, MessageCode::S_GAME_OVER);
    ASSERT_TRUE(m);
    EXPECT_FALSE(bodyJson(*m).contains("self"));
}

TEST_F(TurnTest, TheResultCanBeHeldForTests) {
    options.testDelayGameOverMs = 5000;
    make();
    start();
    const std::string loser = foulOut();
    advance(4900);
    EXPECT_FALSE(find(a, MessageCode::S_GAME_OVER));
    EXPECT_EQ(lobby.count("result"), 0);
    advance(200);
    auto r = result(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gameOverType, 4);
    EXPECT_NE(r->winPlayerId, loser);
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
        foulOut();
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

// What a device claims about the end of the game changes nothing: not the 8 on the break, not
// a ball off the table, not a win, not all fifteen down on the break.
TEST_F(TurnTest, ALyingReportChangesNothing) {
    struct Case {
        const char* name;
        Lie lie;
    };
    std::vector<billiard::BallSimpleDataVo> allDown;
    const std::vector<Case> cases = {
        {"the 8 on the break", Lie{64, 100, std::vector<int>{8}, std::nullopt}},
        {"a ball off the table", Lie{std::nullopt, -2, std::nullopt, std::nullopt}},
        {"a win on the 8", Lie{0, 1, std::vector<int>{8}, std::nullopt}},
        {"all fifteen down", Lie{0, 1, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                 std::vector<billiard::BallSimpleDataVo>{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.conns.clear();
        lobby.posts.clear();
        make();
        start();
        const std::string breaker = shooterId;
        Lie lie = c.lie;
        if (lie.balls) {
            for (auto bl : balls) {
                bl.state = bl.number == 0 ? 1 : 3;
                lie.balls->push_back(bl);
            }
        }
        const MatchTable::Played p = follow.predict(legalStroke());
        ASSERT_FALSE(p.judgement.verdict);
        // The shooter lies and the other is silent.
        const ConnectionId liar = shooter(), quiet = waiter();
        raw(liar, shotFrame(legalStroke()));
        raw(liar, follow.report(p, lie));
        EXPECT_FALSE(find(liar, MessageCode::S_NEXT_ROUND)) << "the other is waited for";
        // Both connections live (they send keep-alives) while the room waits for the silent one.
        for (int64_t t = 0; t <= MatchRoom::REPORT_WAIT_MS; t += 20000) {
            raw(liar, SocketUtils::genMsgSigle(MessageCode::R_KEEP_ALIVE));
            raw(quiet, SocketUtils::genMsgSigle(MessageCode::R_KEEP_ALIVE));
            advance(20000, 1000);
        }
        auto next = find(liar, MessageCode::S_NEXT_ROUND);
        ASSERT_TRUE(next);
        EXPECT_TRUE(find(quiet, MessageCode::S_NEXT_ROUND));
        auto vo = SocketUtils::genNextRoundVo(*next->msg);
        ASSERT_TRUE(vo);
        EXPECT_EQ(vo->hittingBallCount, 2);
        EXPECT_EQ(vo->nextRoundUserId, p.judgement.nextRole == 0 ? "200001" : "200002");
        EXPECT_FALSE(find(liar, MessageCode::S_GAME_OVER));
        EXPECT_FALSE(find(liar, MessageCode::S_START_GAME));
        EXPECT_FALSE(closed(liar));
        EXPECT_FALSE(closed(quiet));
        EXPECT_EQ(lobby.count("result"), 0);
        EXPECT_EQ(hall->room(fullname)->misreports(breaker), 1);
        EXPECT_EQ(MatchTable::difference(hall->room(fullname)->balls(), p.balls), "");
        // A liar whose table is not the room's is laid again from the room's.
        if (c.lie.balls) {
            EXPECT_TRUE(readStart(liar, MessageCode::S_RETURN_ENTER_EXIST_GAME));
        }
    }
}

// A foul the shooter hides is still a foul: the room gives the other ball in hand, and three of
// them lose the game, whatever the fouler reports.
TEST_F(TurnTest, AHiddenFoulIsStillAFoulAndTheThirdLoses) {
    start();
    const std::string fouler = shooterId;
    Lie clean;
    clean.fault = 0;
    for (int i = 0; i < 2; ++i) {
        auto n = turn(missStroke(), fouler == "200001" ? clean : Lie{}, fouler == "200002" ? clean : Lie{});
        ASSERT_TRUE(n);
        EXPECT_NE(shooterId, fouler);
        EXPECT_TRUE(n->nextRoundIsFreeBall);
        EXPECT_EQ(n->fouls.value_or(std::vector<int>{}), std::vector<int>(size_t(i + 1), 2));
        ASSERT_TRUE(turn(missStroke()));
        ASSERT_EQ(shooterId, fouler);
    }
    EXPECT_FALSE(turn(missStroke(), fouler == "200001" ? clean : Lie{}, fouler == "200002" ? clean : Lie{}));
    auto r = result(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gameOverType, 4);
    EXPECT_NE(r->winPlayerId, fouler);
    EXPECT_EQ(r->foulsDatas[fouler], (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(hall->room(fullname)->misreports(fouler), 3);
}

// A stroke the table may not play is refused before anyone sees it: the device is laid again
// from the room's table and the turn goes on.
TEST_F(TurnTest, AStrokeFromAMovedCueBallOrOntoABallIsRefused) {
    start();
    auto moved = legalStroke();
    moved.guideBallPositionX += 0.5;
    raw(shooter(), shotFrame(moved));
    EXPECT_FALSE(find(waiter(), MessageCode::S_HITTING_BALL));
    EXPECT_FALSE(find(shooter(), MessageCode::S_HITTING_BALL));
    EXPECT_TRUE(readStart(shooter(), MessageCode::S_RETURN_ENTER_EXIST_GAME));
    EXPECT_EQ(hall->room(fullname)->misreports(shooterId), 1);
    // Ball in hand: a cue ball placed on another ball is refused, a free spot is not.
    ASSERT_TRUE(turn(missStroke()));
    ASSERT_TRUE(follow.freeBall);
    auto onBall = missStroke();
    for (const auto& bl : balls)
        if (bl.number != 0 && bl.state == 1) {
            onBall.guideBallPositionX = bl.positionX + 3;
            onBall.guideBallPositionY = bl.positionY;
            break;
        }
    raw(shooter(), shotFrame(onBall));
    EXPECT_FALSE(find(waiter(), MessageCode::S_HITTING_BALL));
    EXPECT_TRUE(readStart(shooter(), MessageCode::S_RETURN_ENTER_EXIST_GAME));
    EXPECT_TRUE(turn(missStroke()));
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
        follow.turnFromRoom(*vo);
        take(b);
        turn(missStroke());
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

TEST_F(TurnTest, BothPlayAgainOrOneLeaves) {
    start();
    foulOut();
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
    restart(*again);
    foulOut();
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
