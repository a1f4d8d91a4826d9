/*
 * Plays running games through the hall and checks what passes between the players: relays, chat,
 * cues, aim tools, lost and returning connections, resends and games against the computer. A
 * two-player test begins with start(), while a computer room is made by setting robotAfterMs,
 * calling make() and letting one player wait. A shot moves the game on once the reports have come
 * in, and the next turn carries the hit count that later shots and relays must quote.
 */
#include "MatchTestSupport.h"

namespace server::test {
namespace {

class PresenceTest : public HallTest {
  protected:
    // The player's device plays both seats of a computer room, missing every ball, until the
    // breaker's third foul ends the game. Returns the breaker.
    std::string foulOutWithTheComputer(ConnectionId p, const billiard::StartGameVo& s) {
        // The follower keeps the test's own copy of the table: it is racked from the start
        // message, foretells each stroke and takes in the next turn, so its shooter and hit count
        // stay in step with the room.
        TableFollower follow{{"200001", MatchRoom::ROBOT_USER_ID}};
        follow.rack(s);
        const std::string breaker = s.nextRoundVo->nextRoundUserId;
        // Misses alternate between the seats, so the breaker plays strokes 0, 2 and 4. The third
        // foul falls on stroke 4, which is why a next turn follows only the first four.
        for (int i = 0; i < 5; ++i) {
            auto shot = follow.missStroke();
            const MatchTable::Played played = follow.predict(shot);
            raw(p, shotFrame(shot, follow.ids[size_t(follow.shooter)] == MatchRoom::ROBOT_USER_ID
                                       ? MessageCode::R_HITTING_BALL_WITH_COMPUTER
                                       : MessageCode::R_HITTING_BALL));
            raw(p, follow.report(played));
            auto n = find(p, MessageCode::S_NEXT_ROUND);
            std::optional<billiard::NextRoundVo> vo;
            if (n) vo = SocketUtils::genNextRoundVo(*n->msg);
            EXPECT_EQ(bool(vo), i < 4) << "stroke " << i;
            follow.after(played, vo);
        }
        return breaker;
    }

    // a and b are the connections in log-in order, on and off the same two by whose turn it is at
    // the start; start() fills them all.
    ConnectionId a = 0, b = 0, on = 0, off = 0;
    std::string onId, offId;
    std::vector<billiard::BallSimpleDataVo> balls;
    std::string fullname;

    // Seats two players and brings the game to its first turn. The breaker is read from the start
    // message, so tests use on and off rather than a and b where the turn matters. Both inboxes
    // are emptied at the end, so a test sees just what follows the start.
    void start(const std::string& roomType = "100203") {
        a = login("200001", roomType, roomType + "0001");
        b = login("200002", roomType, roomType + "0001");
        auto s = readStart(a);
        ASSERT_TRUE(s);
        ASSERT_TRUE(readStart(b));
        balls = s->balls;
        fullname = s->fullname;
        onId = s->nextRoundVo->nextRoundUserId;
        on = onId == "200001" ? a : b;
        off = on == a ? b : a;
        offId = on == a ? "200002" : "200001";
        take(a);
        take(b);
    }
};

TEST_F(PresenceTest, AimRelaysPassOnlyFromThePlayerOnTurnAtTheRunningHitCount) {
    start();
    struct Case {
        const char* name;
        bool fromShooter;
        int hc;
        Bytes frame;
        int relayed;  // the code the other player gets, 0 for none
    };
    // Hit count 1 is the running one after the start. The last three cases each break one rule:
    // the cue ball is moved without ball in hand, the count is 0, or the sender is not on turn.
    const std::vector<Case> cases = {
        {"aim", true, 1, SocketUtils::genMsgByteAndPoint(MessageCode::R_UPDATE_VELOCITY, 1, 100.5, 200.25),
         43},
        {"power", true, 1, SocketUtils::genMsgTwoBytes(MessageCode::R_UPDATE_POWER, 1, 55), 45},
        {"spin", true, 1, SocketUtils::genMsgByteAndPoint(MessageCode::R_UPDATE_GUIDE_POINT, 1, 0.2, -0.3),
         49},
        {"cue ball outside ball in hand", true, 1,
         SocketUtils::genMsgByteAndPoint(MessageCode::R_UPDATE_GUIDE_POSITION, 1, 10, 10), 0},
        {"stale hit count", true, 0, SocketUtils::genMsgTwoBytes(MessageCode::R_UPDATE_POWER, 0, 55), 0},
        {"from the player not on turn", false, 1,
         SocketUtils::genMsgTwoBytes(MessageCode::R_UPDATE_POWER, 1, 55), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raw(c.fromShooter ? on : off, c.frame);
        auto got = take(c.fromShooter ? off : on);
        if (c.relayed == 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, c.relayed);
        EXPECT_EQ(*got[0].msg, Bytes(c.frame.begin() + 3, c.frame.end()));
    }
    // Relays are never acknowledged.
    EXPECT_TRUE(take(on).empty());
}

TEST_F(PresenceTest, ChatKeepsItsGapAndAFloodClosesThePeer) {
    start();
    const Bytes chat = SocketUtils::genMsgStr(MessageCode::R_SEND_CHAT, std::string("1,7"));
    raw(a, chat);
    auto m = find(b, MessageCode::S_SEND_CHAT);
    ASSERT_TRUE(m);
    EXPECT_EQ(text(*m), "1,7");
    // This one comes with no time passed, so it is dropped without closing the sender.
    raw(a, chat);
    EXPECT_FALSE(find(b, MessageCode::S_SEND_CHAT));
    advance(MatchHall::CHAT_GAP_MS);
    raw(a, chat);
    EXPECT_TRUE(find(b, MessageCode::S_SEND_CHAT));
    for (int i = 0; i <= MatchHall::MAX_CHATS_IN_GAP; ++i) raw(a, chat);
    EXPECT_TRUE(closedWith(a, MessageCode::WRONG_DATA));
    // The flood gave the game away.
    auto r = find(b, MessageCode::S_GAME_OVER);
    ASSERT_TRUE(r);
    EXPECT_EQ(bodyJson(*r)["wuid"], "200002");
}

TEST_F(PresenceTest, ARelayFloodClosesThePeer) {
    start();
    const Bytes p = SocketUtils::genMsgTwoBytes(MessageCode::R_UPDATE_POWER, 1, 10);
    // The frames are right in turn and count, so the rate alone closes the sender; one more than
    // the limit goes out while the clock stands still.
    for (int i = 0; i <= MatchHall::MAX_RELAYS_PER_SECOND; ++i) raw(on, p);
    EXPECT_TRUE(closedWith(on, MessageCode::WRONG_DATA));
    // The other player wins the game and the room is released.
    auto r = find(off, MessageCode::S_GAME_OVER);
    ASSERT_TRUE(r);
    EXPECT_EQ(bodyJson(*r)["wuid"], offId);
    EXPECT_TRUE(find(off, MessageCode::S_CLOSE_RELEASE_ROOM_AT_GAMEOVER));
}

TEST_F(PresenceTest, ACueChangeGoesToTheOpponentWithItsShopRecord) {
    start();
    raw(a, SocketUtils::genMsgStr(MessageCode::R_CHANGE_CUE, std::string("cue1")));
    auto m = find(b, MessageCode::S_CHANGE_CUE);
    ASSERT_TRUE(m);
    EXPECT_EQ(text(*m), "cue1;cue1,20,0,4,4,1,1,5,2,3,3,50");
    raw(a, SocketUtils::genMsgStr(MessageCode::R_CHANGE_CUE, std::string("nosuchcue")));
    EXPECT_FALSE(find(b, MessageCode::S_CHANGE_CUE));
    EXPECT_FALSE(closed(a));
}

TEST_F(PresenceTest, AnAimToolIsPassedOnAndBuysTimeOncePerTurn) {
    start();
    const Bytes use =
        SocketUtils::genMsgObj(MessageCode::R_USE_AIM_TOOLS, json{{"userId", onId}, {"type", 0}});
    advance(10000);
    raw(on, use);
    auto toOther = find(off, MessageCode::S_USE_AIM_TOOLS);
    ASSERT_TRUE(toOther);
    EXPECT_EQ(bodyJson(*toOther)["userId"], onId);
    auto change = find(off, MessageCode::S_CHANGE_OVER_TIME);
    ASSERT_TRUE(change);
    EXPECT_EQ(text(*change), "1,10,30,1,0");
    // Both players learn of the changed time, but the tool itself is not echoed to its user.
    EXPECT_TRUE(find(on, MessageCode::S_CHANGE_OVER_TIME));
    EXPECT_FALSE(find(on, MessageCode::S_USE_AIM_TOOLS));
    raw(on, use);
    EXPECT_FALSE(find(off, MessageCode::S_USE_AIM_TOOLS));
    // The turn now runs 10 s longer.
    advance(30000);
    EXPECT_FALSE(find(a, MessageCode::S_NEXT_ROUND));
    // 10 s before the tool and 30 s after it make 40 s, the 30 s turn plus the 10 s bought. Just
    // the slack is left to run.
    advance(MatchRoom::TURN_SLACK_MS + 100);
    EXPECT_TRUE(find(a, MessageCode::S_NEXT_ROUND));
}

TEST_F(PresenceTest, ASeatBackMidGameGetsS9ThenTheSnapshotAndTheShotInFlight) {
    start();
    raw(on, shotFrame(shotAt(1, balls)));
    take(on);
    take(off);
    // This tells the hall that the connection is gone. The other player is told only once the
    // grace is over, so no notice may be there yet.
    hall->closed(off);
    EXPECT_FALSE(find(on, MessageCode::S_CLOSE_GAME_BY_LEAVE_ONE));
    // The fourth argument names the match to go back to, which makes this a return and not a new
    // seat.
    const ConnectionId back = login(offId, "100203", "1002030001", fullname);
    auto got = take(back);
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[0].code, MessageCode::S_MSG_REVI_RESP);
    EXPECT_EQ(got[1].code, MessageCode::S_ENTER_ROOM_READY);
    // 1 marks a return to a running game; a fresh seat gets 0. The snapshot then comes in two
    // frames, followed by the shot that is still in flight.
    EXPECT_EQ((*got[1].msg)[0], 1);
    EXPECT_EQ(got[2].code, MessageCode::S_RETURN_ENTER_EXIST_GAME);
    EXPECT_EQ(got[3].code, MessageCode::S_RETURN_ENTER_EXIST_GAME);
    EXPECT_EQ(got[4].code, MessageCode::S_HITTING_BALL);
    // take() emptied the inbox, and readStart() reads from there, so the frames are put back.
    for (auto& m : got) out.conns[back].inbox.push_back(m);
    auto snap = readStart(back, MessageCode::S_RETURN_ENTER_EXIST_GAME);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->fullname, fullname);
    // The count is still 1 and the balls lie where they were racked, because the shot changes the
    // game only once it has been reported.
    EXPECT_EQ(snap->nextRoundVo->hittingBallCount, 1);
    ASSERT_TRUE(snap->nextRoundVo->foulDatas);
    EXPECT_EQ(snap->nextRoundVo->foulDatas->size(), 2u);
    ASSERT_EQ(snap->balls.size(), balls.size());
    for (size_t i = 0; i < balls.size(); ++i) EXPECT_EQ(snap->balls[i].positionY, balls[i].positionY);
    // Both report; the game goes on.
    raw(on, reportFrame(1, balls));
    raw(back, reportFrame(1, balls));
    EXPECT_TRUE(find(on, MessageCode::S_NEXT_ROUND));
    EXPECT_TRUE(find(back, MessageCode::S_NEXT_ROUND));
}

TEST_F(PresenceTest, AReportMissingFromAGonePlayerIsNotWaitedFor) {
    start();
    raw(on, shotFrame(shotAt(1, balls)));
    raw(on, reportFrame(1, balls));
    EXPECT_FALSE(find(on, MessageCode::S_NEXT_ROUND));
    EXPECT_TRUE(find(off, MessageCode::S_WAIT_BALL_MOVE_FINISH));
    // The shooter has reported and the room waits for the other player. Losing that player must
    // end the wait at once, since no clock is advanced here.
    hall->closed(off);
    EXPECT_TRUE(find(on, MessageCode::S_NEXT_ROUND));
}

TEST_F(PresenceTest, PastTheGraceTheOtherIsToldAndMayEndTheMatchAsTheWinner) {
    options.reentryGraceMs = 5000;
    make();
    start();
    hall->closed(off);
    advance(4900);
    EXPECT_FALSE(find(on, MessageCode::S_CLOSE_GAME_BY_LEAVE_ONE));
    advance(200);
    ASSERT_TRUE(find(on, MessageCode::S_CLOSE_GAME_BY_LEAVE_ONE));
    // The notice leaves the choice to the remaining player, whose request ends the match and makes
    // that player the winner.
    raw(on, SocketUtils::genMsgSigle(MessageCode::R_CLOSE_GAME_BY_LEAVE_ONE));
    auto r = find(on, MessageCode::S_GAME_OVER);
    ASSERT_TRUE(r);
    EXPECT_EQ(bodyJson(*r)["wuid"], onId);
    EXPECT_EQ(lobby.count("result"), 1);
    // With the opponent gone the room is released after the result.
    EXPECT_TRUE(find(on, MessageCode::S_CLOSE_RELEASE_ROOM_AT_GAMEOVER));
}

TEST_F(PresenceTest, SyncAndResendRequestsAreAnswered) {
    start();
    // Ask for the start again.
    raw(on, SocketUtils::genMsgTwoBytes(MessageCode::R_NEED_RE_SEND_DATA, MessageCode::S_START_GAME, 0));
    EXPECT_TRUE(readStart(on));
    // One full stroke brings the room to turn 2. Emptying both inboxes afterwards makes sure that
    // a next turn found below is an answer to a request.
    raw(on, shotFrame(shotAt(1, balls)));
    raw(on, reportFrame(1, balls));
    raw(off, reportFrame(1, balls));
    take(on);
    take(off);
    // The missing turn by number, as a client asks for it.
    Bytes ask =
        SocketUtils::genMsgTwoBytesAndStr(MessageCode::R_SYNC_NEXT_MSG, 4, 1, R"({"type":1,"data":2})");
    // The data 2 in the request is the number of the turn asked for, and the turn that comes back
    // has hit count 2.
    raw(off, ask);
    auto n = find(off, MessageCode::S_NEXT_ROUND);
    ASSERT_TRUE(n);
    EXPECT_EQ(SocketUtils::genNextRoundVo(*n->msg)->hittingBallCount, 2);
    // A plain sync from a client still at turn 1 gets the running turn.
    raw(off, SocketUtils::genMsgTwoBytes(MessageCode::R_SYNC_NEXT_MSG, 4, 1));
    EXPECT_TRUE(find(off, MessageCode::S_NEXT_ROUND));
    raw(off, SocketUtils::genMsgTwoBytes(MessageCode::R_NEED_RE_SEND_DATA, MessageCode::S_NEXT_ROUND, 2));
    EXPECT_TRUE(find(off, MessageCode::S_NEXT_ROUND));
    // The snapshot on request.
    raw(off, SocketUtils::genMsgStr(MessageCode::R_SYNC_EXIST_ROOM, std::string("3")));
    EXPECT_TRUE(readStart(off, MessageCode::S_RETURN_ENTER_EXIST_GAME));
}

TEST_F(PresenceTest, AComputerRoomTakesTheComputersShotsFromThePlayerAndItsAimToolsBack) {
    options.robotAfterMs = 1000;
    make();
    const ConnectionId p = login("200001");
    advance(1100);
    auto s = readStart(p);
    ASSERT_TRUE(s);
    TableFollower follow{{"200001", MatchRoom::ROBOT_USER_ID}};
    follow.rack(*s);
    std::string next = s->nextRoundVo->nextRoundUserId;
    // Four turns, then on until it is the player's.
    for (int turn = 0; turn < 4 || next == MatchRoom::ROBOT_USER_ID; ++turn) {
        take(p);
        auto shot = follow.legalStroke();
        const MatchTable::Played played = follow.predict(shot);
        if (next == MatchRoom::ROBOT_USER_ID) {
            // The player's device announces the computer's aim tool and gets it back.
            raw(p, SocketUtils::genMsgObj(MessageCode::R_USE_AIM_TOOLS,
                                          json{{"userId", MatchRoom::ROBOT_USER_ID}, {"type", 2}}));
            // In a computer room there is no opponent's device to pass the tool to, so it goes
            // back to the one that sent it.
            EXPECT_TRUE(find(p, MessageCode::S_USE_AIM_TOOLS));
            raw(p, shotFrame(shot, MessageCode::R_HITTING_BALL_WITH_COMPUTER));
        } else {
            raw(p, shotFrame(shot));
        }
        ASSERT_TRUE(find(p, MessageCode::S_HITTING_BALL)) << "turn " << turn;
        raw(p, follow.report(played));
        auto n = find(p, MessageCode::S_NEXT_ROUND);
        ASSERT_TRUE(n);
        auto vo = SocketUtils::genNextRoundVo(*n->msg);
        ASSERT_TRUE(vo);
        follow.after(played, vo);
        next = vo->nextRoundUserId;
    }
    // The loop ends with the player next, so this count belongs to a turn of the player's own.
    const int hc = follow.hc;
    // A computer's shot on the player's own turn breaks the protocol.
    raw(p, shotFrame(shotAt(hc, s->balls), MessageCode::R_HITTING_BALL_WITH_COMPUTER));
    EXPECT_TRUE(closedWith(p, MessageCode::WRONG_DATA));
}

TEST_F(PresenceTest, AComputerRoomPlaysAgainWhenThePlayerDoes) {
    options.robotAfterMs = 1000;
    make();
    const ConnectionId p = login("200001");
    advance(1100);
    auto s = readStart(p);
    ASSERT_TRUE(s);
    foulOutWithTheComputer(p, *s);
    ASSERT_TRUE(find(p, MessageCode::S_GAME_OVER));
    // The player's yes is enough: the computer needs no answer of its own before the new start.
    raw(p, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
    EXPECT_TRUE(find(p, MessageCode::S_REPLAY_READY));
    EXPECT_TRUE(readStart(p));
}

// A game against the computer is booked with the computer marked, so the person's coins move
// and the result carries the booked values.
TEST_F(PresenceTest, AComputerRoomsResultIsBookedForThePerson) {
    options.robotAfterMs = 1000;
    make();
    const ConnectionId p = login("200001");
    advance(1100);
    auto s = readStart(p);
    ASSERT_TRUE(s);
    const std::string loser = foulOutWithTheComputer(p, *s);
    // The breaker commits the third foul and loses, so the winner is the other seat. The test
    // allows either to break, hence the two outcomes below.
    const std::string first = loser == "200001" ? MatchRoom::ROBOT_USER_ID : "200001";
    auto m = find(p, MessageCode::S_GAME_OVER);
    ASSERT_TRUE(m && m->msg);
    auto vo = SocketUtils::genGameOverVo(*m->msg);
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->winPlayerId, first);
    EXPECT_EQ(vo->userId, "200001") << "the booked values came back";
    // The stake of 50 is added to or taken from 1000 coins: 1050 after a win, 950 after a loss.
    EXPECT_EQ(vo->coin, first == "200001" ? 1050 : 950);
    ASSERT_EQ(lobby.count("result"), 1);
    for (const json& post : lobby.posts) {
        if (post["op"] == "result") {
            EXPECT_EQ(post.value("computerId", ""), MatchRoom::ROBOT_USER_ID);
        }
    }
}

}  // namespace
}  // namespace server::test
