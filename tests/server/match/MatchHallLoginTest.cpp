/*
 * Takes players from connect to a seat in a room, and out again, through a MatchHall driven by raw
 * bytes and virtual time. A test connects, sends a log-in frame with raw() or has login() do both,
 * moves the clock with advance(), then reads what the hall sent to that connection. take() and
 * codes() empty the inbox, so later checks see new frames alone. The lobby object counts the calls
 * the hall makes to it, which shows what was booked or asked there.
 */
#include "MatchTestSupport.h"

namespace server::test {
namespace {

using LoginTest = HallTest;

TEST_F(LoginTest, AGreetingLineAloneThenS15AndS9ForAGoodToken) {
    const ConnectionId a = connect();
    EXPECT_EQ(out.conns[a].greeting, MatchHall::GREETING);
    EXPECT_TRUE(out.conns[a].inbox.empty());
    raw(a, loginFrame("200001", token("200001")));
    auto got = take(a);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, MessageCode::S_MSG_REVI_RESP);
    // The first body byte of both answers is 0 for a fresh seat; a return to a running game gets 1
    // in S_ENTER_ROOM_READY.
    EXPECT_EQ((*got[0].msg)[0], 0);
    EXPECT_EQ(got[1].code, MessageCode::S_ENTER_ROOM_READY);
    EXPECT_EQ((*got[1].msg)[0], 0);
    EXPECT_FALSE(closed(a));
    // A lone player waits, keeping the connection alive: no computer unless asked for.
    for (int i = 0; i < 4; ++i) {
        advance(30000);
        raw(a, SocketUtils::genMsgSigle(MessageCode::R_KEEP_ALIVE));
    }
    EXPECT_EQ(codes(a), std::vector<int>(4, MessageCode::S_KEEP_ALIVE));
    EXPECT_FALSE(closed(a));
}

TEST_F(LoginTest, EveryRefusedLogInIsA255WithMinus23AndAClose) {
    platform::VirtualClock otherWall{wall.nowMs()};
    ServerSecretKey otherKey{};
    otherKey.fill(9);
    RoomTokenSigner foreignSigner(otherKey, otherWall);
    std::string good = token("200001");
    std::string altered = good;
    // Swapping the middle character for one it is not makes sure the token changes: an a becomes
    // b, anything else becomes a.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'a' ? 'b' : 'a';
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Several cases carry the good token, which must not help when the rest of the log-in is
    // wrong. The pad of 4200 characters alone exceeds 4096 bytes, so that log-in is too long
    // although its token and user id match.
    std::vector<Case> cases = {
        {"garbage token", loginFrame("200001", "not-a-token")},
        {"altered token", loginFrame("200001", altered)},
        {"another user's token", loginFrame("200002", good)},
        {"token of another secret",
         loginFrame("200001", *foreignSigner.issue("200001", "100203", "1002030001"))},
        {"no JSON", SocketUtils::genMsgStr(MessageCode::R_VAILD_TOKEN, std::string("{token"))},
        {"no user id", SocketUtils::genMsgObj(MessageCode::R_VAILD_TOKEN, json{{"token", good}})},
        {"user id not digits", loginFrame("abc", good)},
        {"over 4 KiB", SocketUtils::genMsgObj(
                           MessageCode::R_VAILD_TOKEN,
                           json{{"token", good}, {"userId", "200001"}, {"pad", std::string(4200, 'x')}})},
        {"keep-alive before the log-in", SocketUtils::genMsgSigle(MessageCode::R_KEEP_ALIVE)},
        {"odd code garbage", Bytes{0x47, 0x45, 0x54, 0x20, 0x2f, 0x20}},
        {"even garbage then a log-in",
         [&] {
             // A whole frame of length 5 comes first, so the valid log-in behind it in the same
             // read must not be reached.
             Bytes b = {0x10, 0x00, 0x05, 0x01, 0x02};
             Bytes l = loginFrame("200001", good);
             b.insert(b.end(), l.begin(), l.end());
             return b;
         }()},
    };
    for (const Case& c : cases) {
        const ConnectionId id = connect();
        raw(id, c.bytes);
        EXPECT_TRUE(closedWith(id, MessageCode::INVALID_TOKEN_DATA)) << c.name;
    }
    // Expired: the lobby's token outlives its 30 minutes.
    const std::string early = token("200003");
    // The age of a token is judged by the wall clock, so that clock is moved, to one millisecond
    // past the token's life.
    wall.advance(RoomTokenSigner::LIFETIME_MS + 1);
    const ConnectionId late = connect();
    raw(late, loginFrame("200003", early));
    EXPECT_TRUE(closedWith(late, MessageCode::INVALID_TOKEN_DATA));
    EXPECT_EQ(hall->sessionCount(), 0u);
    EXPECT_EQ(hall->roomCount(), 0u);
}

TEST_F(LoginTest, SilenceAlsoAfterHalfAFrameEndsTheConnectionAfterTenSeconds) {
    const ConnectionId quiet = connect();
    const ConnectionId half = connect();
    Bytes l = loginFrame("200001", token("200001"));
    // Half of a valid log-in does not count as one: this connection runs out of time together with
    // the silent one.
    raw(half, Bytes(l.begin(), l.begin() + long(l.size() / 2)));
    advance(MatchHall::LOGIN_WAIT_MS - 100);
    EXPECT_FALSE(closed(quiet));
    EXPECT_FALSE(closed(half));
    advance(200);
    EXPECT_TRUE(closedWith(quiet, MessageCode::INVALID_TOKEN_DATA));
    EXPECT_TRUE(closedWith(half, MessageCode::INVALID_TOKEN_DATA));
}

TEST_F(LoginTest, OneByteWritesAreAccepted) {
    const ConnectionId a = connect();
    // The hall must gather the bytes until the frame is whole; exactly two answers show that no
    // partial read was answered or refused.
    for (std::uint8_t b : loginFrame("200001", token("200001"))) raw(a, Bytes{b});
    auto c = codes(a);
    EXPECT_EQ(c, (std::vector<int>{MessageCode::S_MSG_REVI_RESP, MessageCode::S_ENTER_ROOM_READY}));
}

TEST_F(LoginTest, AFrameLengthBelowItsHeadIsRefusedBeforeAndAfterTheLogIn) {
    const ConnectionId early = connect();
    // The head is split over two reads, so the length 2 is complete only with the second one.
    raw(early, Bytes{MessageCode::R_KEEP_ALIVE, 0});
    raw(early, Bytes{2});
    EXPECT_TRUE(closedWith(early, MessageCode::INVALID_TOKEN_DATA));
    const ConnectionId late = login("200001");
    take(late);
    Bytes keepAlive = SocketUtils::genMsgSigle(MessageCode::R_KEEP_ALIVE);
    // The low length byte becomes 0, giving a frame length of 0. After the log-in a short length
    // is answered with WRONG_DATA instead of INVALID_TOKEN_DATA, and the waiting player's room
    // goes too.
    keepAlive[2] = 0;
    raw(late, keepAlive);
    EXPECT_TRUE(closedWith(late, MessageCode::WRONG_DATA));
    EXPECT_EQ(hall->roomCount(), 0u);
}

TEST_F(LoginTest, UnknownRoomsAreNotServedAndMultipleModeRoomsAre) {
    const ConnectionId unknown = login("200001", "999903", "9999030001");
    EXPECT_TRUE(closedWith(unknown, MessageCode::WRONG_ROOM_TYPE));
    for (const char* room : {"100903", "101003", "101103"}) {
        // room + 1 skips the first digit, so room 100903 gives the users 300903 and 400903, and no
        // user appears in two rooms.
        const std::string first = std::string("3") + (room + 1), second = std::string("4") + (room + 1);
        const ConnectionId a = login(first, room, std::string(room) + "0001");
        const ConnectionId b = login(second, room, std::string(room) + "0001");
        EXPECT_FALSE(closed(a)) << room;
        auto start = readStart(b);
        ASSERT_TRUE(start) << room;
        EXPECT_EQ(start->fullname, std::string(room) + "0001");
        // The multiplier starts at 1 with the first turn.
        ASSERT_TRUE(start->nextRoundVo && start->nextRoundVo->multiples) << room;
        EXPECT_EQ(*start->nextRoundVo->multiples, (std::vector<int>{1, 0, 0})) << room;
    }
    EXPECT_EQ(hall->roomCount(), 3u);
}

TEST_F(LoginTest, ASecondLogInClosesTheFirstWithMinus45AndKeepsTheSeat) {
    const ConnectionId first = login("200001");
    take(first);
    // The new connection takes over the seat and gets the usual two answers, while the old one is
    // closed.
    const ConnectionId second = login("200001");
    EXPECT_TRUE(closedWith(first, MessageCode::S_DUPL_USER));
    EXPECT_EQ(codes(second),
              (std::vector<int>{MessageCode::S_MSG_REVI_RESP, MessageCode::S_ENTER_ROOM_READY}));
    // Still one seat: the next player of the type makes a game with it.
    const ConnectionId b = login("200002");
    EXPECT_TRUE(readStart(second));
    EXPECT_TRUE(readStart(b));
    EXPECT_EQ(hall->roomCount(), 1u);
}

TEST_F(LoginTest, TwoPlayersOfARoomTypeGetOneStartWithDigestsTheClientAccepts) {
    const ConnectionId a = login("200001");
    const ConnectionId b = login("200002", "100203", "1002030001");
    const ConnectionId other = login("200003", "100303", "1003030001");
    auto sa = readStart(a), sb = readStart(b);
    ASSERT_TRUE(sa);
    ASSERT_TRUE(sb);
    for (const auto* s : {&*sa, &*sb}) {
        EXPECT_EQ(s->sourceHash255, s->targetHash255);
        EXPECT_EQ(s->sourceHash254, s->targetHash254);
        ASSERT_EQ(s->users.size(), 2u);
        EXPECT_EQ(s->users[0]->userId, "200001");
        EXPECT_EQ(s->users[1]->userId, "200002");
        EXPECT_EQ(s->robotLevel, 0);
        // The full name is the six-digit room type followed by four more characters, as in
        // 1002030001.
        EXPECT_EQ(s->fullname.substr(0, 6), "100203");
        EXPECT_EQ(s->fullname.size(), 10u);
        ASSERT_TRUE(s->nextRoundVo);
        EXPECT_EQ(s->nextRoundVo->hittingBallCount, 1);
        EXPECT_EQ(s->nextRoundVo->countDown, 30);
        EXPECT_FALSE(s->nextRoundVo->nextRoundIsFreeBall);
        EXPECT_EQ(s->nextRoundVo->sourceHash, s->nextRoundVo->targetHash);
        EXPECT_EQ(s->balls.size(), 16u);
        EXPECT_EQ(s->balls.back().number, 0);
    }
    EXPECT_EQ(sa->balls.size(), sb->balls.size());
    // Both clients must get the same rack, or their tables would differ from the first shot on.
    for (size_t i = 0; i < sa->balls.size(); ++i) EXPECT_EQ(sa->balls[i].positionX, sb->balls[i].positionX);
    EXPECT_FALSE(readStart(other));
    // The lobby learns of the unfinished match of both.
    EXPECT_EQ(lobby.count("mark"), 2);
}

TEST_F(LoginTest, AFriendRoomOpensForItsCreatorWithS5AndStartsWhenTheFriendJoins) {
    const ConnectionId creator = login("200001", "108003", "1080030007");
    auto c = take(creator);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[1].code, MessageCode::S_ENTER_ROOM_READY);
    EXPECT_EQ(c[2].code, MessageCode::S_VF_ROOM_READY_INVITE);
    EXPECT_EQ(text(c[2]), "1080030007");
    // A player of the plain room type never lands in a friend room.
    const ConnectionId stranger = login("200009", "108003", "1080030099");
    // The stranger has the same type 108003 but the name 1080030099, so a friend room is matched
    // by its full name and not by its type.
    EXPECT_FALSE(readStart(creator));
    const ConnectionId friendly = login("200002", "108003", "1080030007");
    auto s = readStart(friendly);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->fullname, "1080030007");
    EXPECT_EQ(s->users[0]->userId, "200001");  // the creator first
    EXPECT_TRUE(readStart(creator));
    const ConnectionId third = login("200003", "108003", "1080030007");
    EXPECT_TRUE(closedWith(third, MessageCode::CAN_NOT_JOIN_THIS_ROOM));
    EXPECT_FALSE(closed(stranger));
}

TEST_F(LoginTest, ALonePlayerGetsTheComputerAfterTheWait) {
    options.robotAfterMs = 3000;
    // make() builds the hall with the changed wait, so it comes before the log-in.
    make();
    const ConnectionId a = login("200001");
    advance(2900);
    EXPECT_FALSE(readStart(a));
    advance(200);
    auto s = readStart(a);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->robotLevel, MatchRoom::ROBOT_LEVEL);
    EXPECT_EQ(s->users[1]->userId, MatchRoom::ROBOT_USER_ID);
    // The next player of the type is not put into the computer's room.
    const ConnectionId b = login("200002");
    take(b);
    EXPECT_EQ(hall->roomCount(), 2u);
}

// A token seats once: after its room ended, the same token (still within its life) seats no one,
// and a new token of an ended match opens no second room under its key.
TEST_F(LoginTest, ATokenSeatsOnceAndAnEndedMatchIsNotOpenedAgain) {
    // The last argument is the match number; the hall uses it as the key of the room, as the key 9
    // in the next test shows.
    const std::string tok = token("200001", "100203", "1002030007", 7);
    ConnectionId a = connect();
    raw(a, loginFrame("200001", tok));
    take(a);
    raw(a, SocketUtils::genMsgSigle(MessageCode::R_EXIT_WAIT_ROOM));
    advance(10);
    ASSERT_EQ(hall->roomCount(), 0u);
    EXPECT_EQ(lobby.count("abandon"), 1) << "the lobby pairs no one else into it";
    a = connect();
    raw(a, loginFrame("200001", tok));
    // The token has not expired, so this code tells a spent token apart from a bad one.
    EXPECT_TRUE(closedWith(a, MessageCode::ROOM_COLLECTION_NOT_ROOM));
    // A second player paired into the ended match gets a room of its own, booked apart.
    const ConnectionId b = connect();
    raw(b, loginFrame("200002", token("200002", "100203", "1002030007", 7)));
    EXPECT_FALSE(closed(b));
    ASSERT_EQ(hall->roomCount(), 1u);
    // The name 1002030007 belongs to the ended match, so it must not lead to the new room.
    EXPECT_EQ(hall->room("1002030007"), nullptr) << "a name of its own";
    // A third player of that match joins the open room of the type.
    const ConnectionId c = connect();
    raw(c, loginFrame("200003", token("200003", "100203", "1002030007", 7)));
    ASSERT_TRUE(readStart(b));
    ASSERT_TRUE(readStart(c));
    EXPECT_EQ(hall->roomCount(), 1u);
}

// With a lobby, the computer sits only once the lobby agrees that nobody is on the way; a
// player who arrives after it sat gets a room under the match and that player.
TEST_F(LoginTest, TheComputerWaitsForAPairedPlayerOnTheWay) {
    options.robotAfterMs = 3000;
    make();
    // The lobby refuses the computer at first: the wait passes and the hall asks once, but no game
    // starts.
    lobby.robotAllowed = false;
    const ConnectionId a = connect();
    raw(a, loginFrame("200001", token("200001", "100203", "1002030009", 9)));
    advance(3100);
    EXPECT_FALSE(readStart(a));
    EXPECT_EQ(lobby.count("robot"), 1);
    lobby.robotAllowed = true;
    // Another 3000 ms leave time for the hall to ask again and get a yes.
    advance(3000);
    auto s = readStart(a);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->users[1]->userId, MatchRoom::ROBOT_USER_ID);
    const ConnectionId b = connect();
    // This player is of match 9 too, but the computer holds the other seat there, so a second room
    // opens and the first keeps its name and key.
    raw(b, loginFrame("200002", token("200002", "100203", "1002030009", 9)));
    EXPECT_FALSE(closed(b));
    EXPECT_EQ(hall->roomCount(), 2u);
    const MatchRoom* first = hall->room("1002030009");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasRobot());
    EXPECT_EQ(first->key(), "9");
}

TEST_F(LoginTest, AMatchTheServerDoesNotHoldSendsThePlayerToTheLobby) {
    // The fourth argument names a match to go back to. The hall holds none by that name, so it
    // makes a clear call to the lobby as well as closing the connection.
    const ConnectionId a = login("200001", "100203", "1002030005", "1002030005");
    EXPECT_TRUE(closedWith(a, MessageCode::ROOM_COLLECTION_NOT_ROOM));
    EXPECT_EQ(lobby.count("clear"), 1);
}

TEST_F(LoginTest, ExitFromTheWaitRoomClosesWith63AndFreesTheRoom) {
    const ConnectionId a = login("200001");
    take(a);
    raw(a, SocketUtils::genMsgSigle(MessageCode::R_EXIT_WAIT_ROOM));
    auto got = take(a);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().code, MessageCode::S_CLOSE_EXIT_WAIT_ROOM);
    EXPECT_TRUE(closed(a));
    advance(10);
    EXPECT_EQ(hall->roomCount(), 0u);
}

TEST_F(LoginTest, KeepAliveIsAnsweredAndASilentPlayerIsCheckedThenDropped) {
    const ConnectionId a = login("200001");
    take(a);
    raw(a, SocketUtils::genMsgSigle(MessageCode::R_KEEP_ALIVE));
    EXPECT_EQ(codes(a), std::vector<int>{MessageCode::S_KEEP_ALIVE});
    advance(MatchHall::IDLE_CHECK_MS + 100);
    EXPECT_EQ(codes(a), std::vector<int>{MessageCode::S_CHECK_CLIENT_ALIVE});
    // The first advance went 100 ms past the check, so this one ends 100 ms past the drop limit,
    // and the silent connection is aborted.
    advance(MatchHall::IDLE_DROP_MS - MatchHall::IDLE_CHECK_MS);
    EXPECT_TRUE(out.conns[a].aborted);
}

}  // namespace
}  // namespace server::test
