// The five room calls of the lobby end to end, the tokens they hand out, and the match server's
// signed calls that mark unfinished matches and book results.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "LobbyTestSupport.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/OpenAppParamsVo.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "server/lobby/MatchBook.h"

namespace {

using lobbytest::list;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using platform::AmfValue;
using server::RoomTokenSigner;
using Seat = billiard::ServerEnterGameVo;

// Plays both sides around the lobby: game devices that ask for rooms, and the match server that
// reports over signed HTTP calls. Each test gets its own lobby, so accounts, matches and bookings
// do not carry over.
struct RoomsFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(lobby.start()) << lobby.startError; }

    // Logs a device in, as a guest or with a Facebook token; the token is used only when facebook
    // is true. It checks with EXPECT because ASSERT can only be used in functions that return
    // void.
    std::unique_ptr<TestDevice> player(const std::string& device, bool facebook = false,
                                       const char* token = nullptr) {
        auto d = std::make_unique<TestDevice>(lobby.port, device);
        auto a = facebook ? d->facebookLogin(token) : d->login();
        EXPECT_EQ(a.command, 0);
        return d;
    }
    static std::string idOf(TestDevice& d) {
        return d.call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->userId;
    }

    // A signed call of the match server.
    httplib::Result internal(const nlohmann::json& body, bool sign = true) {
        // The signature covers the method, the path and the exact body text, so the text is built
        // once and the same string is signed and sent.
        const std::string text = body.dump();
        httplib::Headers h;
        if (sign) {
            // Signs with the lobby's own signer, so the lobby checks the call with the key it was
            // made with. The time goes in a header of its own, next to the signature.
            auto s = lobby.server->internalSigner().sign("POST", "/internal/match", text);
            h.emplace(server::InternalCallSigner::TIME_HEADER, s.time);
            h.emplace(server::InternalCallSigner::SIGNATURE_HEADER, s.signature);
        }
        httplib::Client http("127.0.0.1", lobby.port);
        return http.Post("/internal/match", h, text, "application/json");
    }

    TestLobby lobby;
};

TEST_F(RoomsFixture, ASeatComesWithATokenForItsUserAndRoomOnly) {
    auto one = player("seat-1"), two = player("seat-2");
    auto a =
        one->call("gameRemoting", "enterRoomByType1701", {AmfValue("100203"), AmfValue("1.24.1")}, false);
    ASSERT_EQ(a.command, 0);
    auto seat = a.as<Seat>();
    ASSERT_TRUE(seat);
    // Host and port are those of the match server, not the lobby's own; these values are the
    // defaults of --match.
    EXPECT_EQ(seat->serverAddr, "127.0.0.1");
    EXPECT_EQ(seat->serverPort, 9500);
    // The token is read back through the lobby's own verifier, which gives both a fault and the
    // fields the token carries.
    auto checked = lobby.server->tokens().verify(seat->token);
    ASSERT_TRUE(checked.ok()) << RoomTokenSigner::faultText(checked.fault);
    EXPECT_EQ(checked.token.userId, idOf(*one));
    EXPECT_EQ(checked.token.roomType, "100203");
    // A match name begins with the six digits of the room type; the match's number follows.
    EXPECT_EQ(checked.token.matchName.substr(0, 6), "100203");
    // the second request for the room joins the same match
    auto other =
        two->call("gameRemoting", "enterRoomByType1701", {AmfValue("100203"), AmfValue("1.24.1")}).as<Seat>();
    ASSERT_TRUE(other);
    auto otherToken = lobby.server->tokens().verify(other->token);
    EXPECT_EQ(otherToken.token.matchName, checked.token.matchName);
    EXPECT_EQ(otherToken.token.userId, idOf(*two));
    // altered and expired tokens are refused
    std::string altered = seat->token;
    // The token's text begins with the user id, so this puts the second player's id in front of a
    // signature made for the first.
    altered.replace(0, idOf(*one).size(), idOf(*two));
    EXPECT_EQ(lobby.server->tokens().verify(altered).fault, RoomTokenSigner::Fault::BadSignature);
    // Moving the clock by exactly the lifetime already expires the token, so it is good only for
    // times before that point.
    lobby.clock.advance(RoomTokenSigner::LIFETIME_MS);
    EXPECT_EQ(lobby.server->tokens().verify(seat->token).fault, RoomTokenSigner::Fault::Expired);
}

TEST_F(RoomsFixture, RoomsThePlayerCannotEnterAnswerNothing) {
    auto p = player("refused");
    struct Case {
        const char* room;
        const char* why;
    };
    // A fresh guest has 1000 coins and no experience, which is what the first three rooms turn
    // down. 108003 is the type friend rooms get, and it cannot be entered by type.
    const Case cases[] = {
        {"100503", "not enough coins"},      {"100303", "not enough experience"},
        {"100903", "not enough experience"}, {"108003", "friend rooms are created or joined"},
        {"999999", "no such online room"},   {"100101", "no such online room"},
    };
    for (const auto& c : cases) {
        auto a = p->call("gameRemoting", "enterRoomByType1701", {AmfValue(c.room), AmfValue("1.24.1")});
        EXPECT_EQ(a.command, 0) << c.room;
        // The player sees only an empty answer with command 0. The reason is written to the
        // lobby's log, which is where the test looks for it.
        EXPECT_TRUE(a.message.isNull()) << c.room;
        EXPECT_TRUE(lobby.logged(c.why)) << c.room;
    }
}

TEST_F(RoomsFixture, FriendRoomsAreCreatedByCodeThreeFreeADayThenForDiamonds) {
    auto creator = player("creator"), friendDevice = player("friend");
    std::vector<std::string> codes;
    // The first argument of the call is false for a free room and true for a paid one. These three
    // use up the day's free rooms.
    for (int i = 0; i < 3; ++i) {
        auto room =
            creator->call("gameRemoting", "createVsFriendRoom1701", {AmfValue(false), AmfValue("1.24.1")})
                .as<Seat>();
        ASSERT_TRUE(room);
        EXPECT_FALSE(room->serverAddr.empty());
        ASSERT_EQ(room->entryCode.size(), 6u);
        codes.push_back(room->entryCode);
        auto t = lobby.server->tokens().verify(room->token);
        EXPECT_TRUE(t.ok());
        EXPECT_EQ(t.token.roomType, "108003");
    }
    // the fourth free one is the limit: no address, "free rooms,price"
    auto limit =
        creator->call("gameRemoting", "createVsFriendRoom1701", {AmfValue(false), AmfValue("1.24.1")})
            .as<Seat>();
    ASSERT_TRUE(limit);
    EXPECT_TRUE(limit->serverAddr.empty());
    // Three free rooms a day and 20 diamonds for one more, the amount the test of the paid room
    // sees taken.
    EXPECT_EQ(limit->entryCode, "3,20");
    // 10 diamonds are not enough for the paid room
    auto poor = creator->call("gameRemoting", "createVsFriendRoom1701", {AmfValue(true), AmfValue("1.24.1")});
    EXPECT_TRUE(poor.message.isNull());
    // The refused request took nothing: the guest still has the 10 diamonds it started with.
    EXPECT_EQ(creator->call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->diamond, 10);

    // the friend joins by code; the room then is taken, and one's own code is no way in
    auto joined =
        friendDevice->call("gameRemoting", "joinVsFriendRoom1701", {AmfValue(codes[0]), AmfValue("1.24.1")})
            .as<Seat>();
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->serverAddr.empty());
    EXPECT_EQ(joined->entryCode, codes[0]);
    // The token is made out to the friend who joined, not to the creator whose code was used.
    EXPECT_EQ(lobby.server->tokens().verify(joined->token).token.userId, idOf(*friendDevice));
    EXPECT_TRUE(friendDevice->call("gameRemoting", "joinVsFriendRoom1701", {AmfValue(codes[0]), AmfValue("")})
                    .message.isNull());
    // This room is still open and is refused only because the code is the creator's own. The
    // refusal does not use the code up, as the friend joins with it below.
    EXPECT_TRUE(creator->call("gameRemoting", "joinVsFriendRoom1701", {AmfValue(codes[1]), AmfValue("")})
                    .message.isNull());
    EXPECT_TRUE(friendDevice->call("gameRemoting", "joinVsFriendRoom1701", {AmfValue("000000"), AmfValue("")})
                    .message.isNull());
    // a launch link with the code joins too
    billiard::OpenAppParamsVo link;
    // The link has request type 2 and carries the room code as its request id. It answers with a
    // seat, just like joining by code.
    link.requestType = 2;
    link.requestIds = std::vector<std::string>{codes[1]};
    auto viaLink =
        friendDevice->call("gameRemoting", "postRequestIds", {lobbytest::write(link), AmfValue(false)})
            .as<Seat>();
    ASSERT_TRUE(viaLink);
    EXPECT_EQ(viaLink->entryCode, codes[1]);
}

TEST_F(RoomsFixture, APaidFriendRoomTakesTheDiamondsOnTheServer) {
    auto rich = player("rich");
    // A guest starts with 10 diamonds. The five records, each with its own hash, add 10 in all,
    // which makes exactly the price of a paid room.
    auto post = rich->call(
        "otherRomting", "postSyncDatas191",
        {list(
            {lobbytest::syncRecord(401, AmfValue("p"), "f1"), lobbytest::syncRecord(402, AmfValue("p"), "f2"),
             lobbytest::syncRecord(403, AmfValue("p"), "f3"), lobbytest::syncRecord(401, AmfValue("p"), "f4"),
             lobbytest::syncRecord(402, AmfValue("p"), "f5")})});
    ASSERT_EQ(billiard::ReturnSyncDataVo::fromAmf(post.message).userinfoVo->diamond, 20);
    // Uses up the three free rooms first, so that the paid request comes after the day's limit.
    for (int i = 0; i < 3; ++i)
        rich->call("gameRemoting", "createVsFriendRoom1701", {AmfValue(false), AmfValue("")});
    auto paid =
        rich->call("gameRemoting", "createVsFriendRoom1701", {AmfValue(true), AmfValue("")}).as<Seat>();
    ASSERT_TRUE(paid);
    EXPECT_FALSE(paid->serverAddr.empty());
    // The lobby itself took the price, 20 - 20 = 0; the device posted no spending of its own.
    EXPECT_EQ(rich->call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->diamond, 0);
}

TEST_F(RoomsFixture, TheMatchServersMarkSendsThePlayerBackIntoTheMatch) {
    auto p = player("re-entry");
    const std::string id = idOf(*p);
    // Before the match server marks the player there is no match to go back to. Taking a seat
    // alone is not tested as a mark; the mark call below names the match.
    EXPECT_TRUE(p->call("gameRemoting", "returnRoom1102").message.isNull());
    auto seat = p->call("gameRemoting", "enterRoomByType1701", {AmfValue("100203"), AmfValue("")}).as<Seat>();
    // The match name is known only from the token, so the test reads it there, and the mark must
    // use the same name.
    const std::string match = lobby.server->tokens().verify(seat->token).token.matchName;

    auto marked = internal({{"op", "mark"}, {"userId", id}, {"matchName", match}});
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->status, 200);
    auto login = p->login().as<billiard::LoginVo>();
    ASSERT_TRUE(login && login->userinfoVo);
    // The login answer tells the game where to return through the user info: fullname holds the
    // match name, dest the host and messageEp the port as text.
    EXPECT_EQ(login->userinfoVo->fullname, match);
    EXPECT_EQ(login->userinfoVo->dest, "127.0.0.1");
    EXPECT_EQ(login->userinfoVo->messageEp, "9500");
    auto back = p->call("gameRemoting", "returnRoom1102").as<Seat>();
    ASSERT_TRUE(back);
    auto t = lobby.server->tokens().verify(back->token);
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(t.token.matchName, match);
    // Returning gives a newly made token for the same match, not the first one again.
    EXPECT_NE(back->token, seat->token);

    // Clearing names the player and the match. Afterwards both ways of learning about the match,
    // the return call and the login, show nothing.
    ASSERT_EQ(internal({{"op", "clear"}, {"userId", id}, {"matchName", match}})->status, 200);
    EXPECT_TRUE(p->call("gameRemoting", "returnRoom1102").message.isNull());
    EXPECT_TRUE(p->login().as<billiard::LoginVo>()->userinfoVo->fullname.empty());
}

TEST_F(RoomsFixture, InternalCallsMustBeSignedAndWellFormed) {
    auto p = player("internal");
    const std::string id = idOf(*p);
    EXPECT_EQ(internal({{"op", "mark"}, {"userId", id}, {"matchName", "1002030001"}}, /*sign=*/false)->status,
              403);
    // The refused call must also have had no effect, so the login is checked for a mark.
    EXPECT_EQ(p->login().as<billiard::LoginVo>()->userinfoVo->fullname, "");
    EXPECT_TRUE(lobby.logged("internal call was refused"));
    struct Case {
        nlohmann::json body;
        int status;
    };
    // A badly formed body gives 400, while a well-formed mark for an account that does not exist
    // gives 404. The results carry a match name with the unknown room type 999999, a game number
    // of 0, and one player as both winner and loser.
    const Case cases[] = {
        {{{"op", "mark"}, {"userId", id}, {"matchName", "short"}}, 400},
        {{{"op", "mark"}, {"userId", "2999999"}, {"matchName", "1002030001"}}, 404},
        {{{"op", "dance"}}, 400},
        {{{"op", "result"},
          {"matchName", "9999990001"},
          {"gameNo", 1},
          {"winnerId", id},
          {"loserId", "x"},
          {"winCoin", 1},
          {"winExp", 1},
          {"lostExp", 1}},
         400},
        {{{"op", "result"},
          {"matchName", "1002030001"},
          {"gameNo", 0},
          {"winnerId", id},
          {"loserId", "x"},
          {"winCoin", 1},
          {"winExp", 1},
          {"lostExp", 1}},
         400},
        {{{"op", "result"},
          {"matchName", "1002030001"},
          {"gameNo", 1},
          {"winnerId", id},
          {"loserId", id},
          {"winCoin", 1},
          {"winExp", 1},
          {"lostExp", 1}},
         400},
    };
    for (const auto& c : cases) EXPECT_EQ(internal(c.body)->status, c.status) << c.body.dump();
    httplib::Client http("127.0.0.1", lobby.port);
    // The text is signed properly, so the call gets past the signature check and fails only when
    // the body is read: 400 and not 403.
    auto s = lobby.server->internalSigner().sign("POST", "/internal/match", "not json");
    auto raw = http.Post("/internal/match",
                         {{server::InternalCallSigner::TIME_HEADER, s.time},
                          {server::InternalCallSigner::SIGNATURE_HEADER, s.signature}},
                         "not json", "application/json");
    EXPECT_EQ(raw->status, 400);
}

TEST_F(RoomsFixture, AResultIsBookedOncePerMatchAndGame) {
    auto winner = player("winner"), loser = player("loser");
    const std::string w = idOf(*winner), l = idOf(*loser);
    // The used aim tools are listed for each user by kind. The winner used one of the first kind,
    // which leaves 0, 2 and 3 below.
    nlohmann::json result = {{"op", "result"},  {"matchName", "1002030042"},
                             {"gameNo", 1},     {"winnerId", w},
                             {"loserId", l},    {"winCoin", 50},
                             {"winExp", 3},     {"lostExp", 1},
                             {"gameTime", 300}, {"usedAimTools", {{w, {1, 0, 0}}}}};
    auto first = internal(result);
    ASSERT_EQ(first->status, 200);
    auto j = nlohmann::json::parse(first->body);
    EXPECT_TRUE(j["booked"].get<bool>());
    ASSERT_EQ(j["players"].size(), 2u);
    EXPECT_EQ(j["players"][0]["userId"], w);
    // The stake moves from the loser to the winner: 1000 + 50 = 1050 and 1000 - 50 = 950.
    EXPECT_EQ(j["players"][0]["coin"], 1050);
    EXPECT_EQ(j["players"][0]["aimTools"], nlohmann::json::array({0, 2, 3}));
    EXPECT_EQ(j["players"][1]["coin"], 950);
    EXPECT_EQ(j["players"][1]["diamonds"], 10);

    // Posting the same result again books nothing but still answers with the same player data, so
    // a match server that missed the first answer can simply repeat the call. The coins stay at
    // 1050 and do not become 1100.
    auto again = nlohmann::json::parse(internal(result)->body);
    EXPECT_FALSE(again["booked"].get<bool>());
    EXPECT_EQ(again["players"], j["players"]);
    EXPECT_EQ(winner->call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(1050)));
    EXPECT_EQ(winner->call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->exp, 3);

    // The next game of the same match is a booking of its own, so the winner gets another 50.
    result["gameNo"] = 2;
    EXPECT_TRUE(nlohmann::json::parse(internal(result)->body)["booked"].get<bool>());
    EXPECT_EQ(winner->call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(1100)));
    // the leaderboards count the booked games
    auto wins = winner->call("gameRemoting", "getRankStrsByType",
                             {AmfValue(int32_t(104)), AmfValue(int32_t(0)), AmfValue(int32_t(10))});
    auto rows = server::CallArgs::texts(wins.message);
    ASSERT_FALSE(rows.empty());
    // Searching from index 2 skips the comma after the one-digit value 2 and finds the one behind
    // the user id. With ten or more wins this cut would no longer fit.
    EXPECT_EQ(rows.front().substr(0, rows.front().find(',', 2)), "2," + w);
}

// A multiplied stake is booked up to what the loser has: the winner gets what the loser pays, and
// the answer names the stake booked.
TEST_F(RoomsFixture, AStakeAboveTheLosersCoinsBooksWhatTheLoserHas) {
    auto winner = player("big-winner"), loser = player("big-loser");
    // The stake asked for is 50 * 30 = 1500, while the loser has 1000. Room type 100903 is one a
    // fresh guest may not enter, but the booking does not check that.
    nlohmann::json result = {
        {"op", "result"},          {"matchName", "1009030042"}, {"gameNo", 1}, {"winnerId", idOf(*winner)},
        {"loserId", idOf(*loser)}, {"winCoin", 50 * 30},        {"winExp", 9}, {"lostExp", 1}};
    auto booked = internal(result);
    ASSERT_EQ(booked->status, 200) << booked->body;
    auto j = nlohmann::json::parse(booked->body);
    // The answer gives the 1000 that were booked and not the 1500 asked for, so the sum of both
    // players' coins stays 2000.
    EXPECT_EQ(j["winCoin"], 1000);
    EXPECT_EQ(j["players"][0]["coin"], 2000);
    EXPECT_EQ(j["players"][1]["coin"], 0);
    EXPECT_EQ(loser->call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(0)));
}

// Against the computer only the person's account is booked: the computer's seat has none.
TEST_F(RoomsFixture, AResultAgainstTheComputerBooksThePersonOnly) {
    struct Case {
        const char* what;
        bool personWins;
        int coin;
    } cases[] = {{"the person wins", true, 1050}, {"the computer wins", false, 950}};
    // Both cases use one match name, so the number must rise; with the same game number the second
    // result would count as a repeat of the first.
    int gameNo = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto person = player(std::string("solo-") + (c.personWins ? "w" : "l"));
        const std::string id = idOf(*person);
        // The computer plays under id "1" on whichever side the person is not, and computerId
        // tells the lobby which of the two ids that is.
        nlohmann::json result = {{"op", "result"},
                                 {"matchName", "1002030077"},
                                 {"gameNo", ++gameNo},
                                 {"winnerId", c.personWins ? id : "1"},
                                 {"loserId", c.personWins ? "1" : id},
                                 {"winCoin", 50},
                                 {"winExp", 3},
                                 {"lostExp", 1},
                                 {"computerId", "1"}};
        auto first = internal(result);
        ASSERT_EQ(first->status, 200) << first->body;
        auto j = nlohmann::json::parse(first->body);
        EXPECT_TRUE(j["booked"].get<bool>());
        // The answer lists only accounts that were booked, so the person is at index 0 whether
        // they won or lost.
        ASSERT_EQ(j["players"].size(), 1u);
        EXPECT_EQ(j["players"][0]["userId"], id);
        EXPECT_EQ(j["players"][0]["coin"], c.coin);
        // Looks for the raw text without a space after the colon, so the check depends on the
        // compact form of the answer.
        EXPECT_EQ(internal(result)->body.find("\"booked\":false") != std::string::npos, true) << "once";
        EXPECT_EQ(person->call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(c.coin)));
    }
    // Without the mark the computer's id is no account; a mark naming neither player is refused.
    nlohmann::json unmarked = {{"op", "result"},
                               {"matchName", "1002030078"},
                               {"gameNo", 1},
                               {"winnerId", "1"},
                               {"loserId", idOf(*player("solo-x"))},
                               {"winCoin", 50},
                               {"winExp", 3},
                               {"lostExp", 1}};
    EXPECT_EQ(internal(unmarked)->status, 404);
    // "7" is neither the winner "1" nor the loser's id, so the body contradicts itself and gives
    // 400, where the missing account gave 404.
    unmarked["computerId"] = "7";
    EXPECT_EQ(internal(unmarked)->status, 400);
}

TEST_F(RoomsFixture, RolesComeFromTheDevelopmentAccounts) {
    auto editor = player("editor", true, "fb-token-one");
    auto plain = player("plain");
    // The answer is a list of role names. An account without a role gets an empty list, as the
    // guest does.
    EXPECT_EQ(server::CallArgs::texts(editor->call("adminRemoting", "isAdminUser").message),
              std::vector<std::string>{"trickEditor"});
    EXPECT_TRUE(server::CallArgs::texts(plain->call("adminRemoting", "isAdminUser").message).empty());
}

}  // namespace

namespace {

// Every pairing gets a match id of its own, the name shows it, and the token carries it.
TEST_F(RoomsFixture, MatchIdsNeverRepeatAndAStartedMatchTakesNoOneElse) {
    std::set<int64_t> ids;
    std::set<std::string> names;
    auto seatOf = [](TestDevice& d) {
        return d.call("gameRemoting", "enterRoomByType1701", {AmfValue("100203"), AmfValue("1.24.1")})
            .as<Seat>();
    };
    std::vector<std::unique_ptr<TestDevice>> players;
    for (int i = 0; i < 6; ++i) players.push_back(player("ids-" + std::to_string(i)));
    // Two players at a time take a seat before the next two ask, so each pair fills one match and
    // the next pair has to open a new one.
    for (int i = 0; i < 6; i += 2) {
        auto a = seatOf(*players[size_t(i)]), b = seatOf(*players[size_t(i) + 1]);
        ASSERT_TRUE(a && b);
        auto ta = lobby.server->tokens().verify(a->token).token,
             tb = lobby.server->tokens().verify(b->token).token;
        EXPECT_EQ(ta.matchId, tb.matchId) << "paired";
        EXPECT_GT(ta.matchId, 0);
        // insert() reports false for a value seen before, so this fails if a later pair gets an
        // earlier id. The names are checked in the same way.
        EXPECT_TRUE(ids.insert(ta.matchId).second);
        EXPECT_TRUE(names.insert(ta.matchName).second);
        EXPECT_EQ(ta.matchName, server::RoomDesk::matchNameOf("100203", ta.matchId));
    }
    // A lone player's match starts (the computer sat): the next player gets a new match.
    auto lone = player("ids-lone"), late = player("ids-late");
    auto first = seatOf(*lone);
    ASSERT_TRUE(first);
    const auto t = lobby.server->tokens().verify(first->token).token;
    // The match server asks here whether the computer may take the free seat. With ok true the
    // match counts as started and is no longer offered to others.
    auto robot = internal({{"op", "robot"}, {"matchId", t.matchId}});
    ASSERT_EQ(robot->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(robot->body)["ok"].get<bool>());
    auto second = seatOf(*late);
    ASSERT_TRUE(second);
    EXPECT_NE(lobby.server->tokens().verify(second->token).token.matchId, t.matchId);
    // A paired match keeps its free seat for the player on the way.
    auto partner = player("ids-partner");
    // The late player's match still has a free seat, so the partner is put into it and that match
    // is now paired.
    auto third = seatOf(*partner);
    ASSERT_TRUE(third);
    const int64_t paired = lobby.server->tokens().verify(third->token).token.matchId;
    // Both seats are promised to people, so the computer is turned away while the second player
    // may still be on the way.
    EXPECT_FALSE(
        nlohmann::json::parse(internal({{"op", "robot"}, {"matchId", paired}})->body)["ok"].get<bool>());
    // One millisecond past the arrival time the seat is no longer kept, and the same request is
    // granted.
    lobby.clock.advance(server::MatchBook::PAIRED_ARRIVAL_MS + 1);
    EXPECT_TRUE(
        nlohmann::json::parse(internal({{"op", "robot"}, {"matchId", paired}})->body)["ok"].get<bool>());
    // A match left before its game began takes no one else.
    auto gone = player("ids-gone"), after = player("ids-after");
    // The match before is closed by the computer's arrival, so this player opens a new one.
    auto left = seatOf(*gone);
    ASSERT_TRUE(left);
    const int64_t abandoned = lobby.server->tokens().verify(left->token).token.matchId;
    ASSERT_EQ(internal({{"op", "abandon"}, {"matchId", abandoned}})->status, 200);
    auto next = seatOf(*after);
    ASSERT_TRUE(next);
    // Without the abandon call this player would have been seated in the match that was left, as
    // it had a free seat.
    EXPECT_NE(lobby.server->tokens().verify(next->token).token.matchId, abandoned);
}

// Two matches that once shared a name book apart; a key booked with other players is refused.
TEST_F(RoomsFixture, BookingsGoByMatchKeyAndGame) {
    auto one = player("key-1"), two = player("key-2");
    const std::string a = idOf(*one), b = idOf(*two);
    // The key and the game number identify a booking; the match name stays the same through the
    // whole test to show that it does not.
    nlohmann::json result = {{"op", "result"}, {"matchKey", "17"}, {"matchName", "1002030042"},
                             {"gameNo", 1},    {"winnerId", a},    {"loserId", b},
                             {"winCoin", 50},  {"winExp", 3},      {"lostExp", 1}};
    EXPECT_TRUE(nlohmann::json::parse(internal(result)->body)["booked"].get<bool>());
    EXPECT_FALSE(nlohmann::json::parse(internal(result)->body)["booked"].get<bool>()) << "a retry";
    result["matchKey"] = "18";
    EXPECT_TRUE(nlohmann::json::parse(internal(result)->body)["booked"].get<bool>())
        << "same name, new match";
    // A key may have a second number after a dot, and it then books apart from plain 18.
    result["matchKey"] = "18.2000001";
    EXPECT_TRUE(nlohmann::json::parse(internal(result)->body)["booked"].get<bool>()) << "a room of its own";
    // Three of the posts were booked, so the winner has 1000 + 3 * 50 = 1150; the retry added
    // nothing.
    EXPECT_EQ(one->call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(1150)));
    result["matchKey"] = "17";
    // Key 17, game 1 is already booked with the players the other way round. This is a conflict
    // and not a retry, so it gives 409 and not a quiet booked: false.
    std::swap(result["winnerId"], result["loserId"]);
    EXPECT_EQ(internal(result)->status, 409);
    // A key is a number above 0, with at most one dot and a number after it. An empty key is
    // refused too, although the tests above leave the key out altogether and are booked.
    for (const char* bad : {"", "0", "x1", "1..2", "1.", "1.2.3"}) {
        result["matchKey"] = bad;
        EXPECT_EQ(internal(result)->status, 400) << bad;
    }
    // Neither the conflict nor the bad keys changed any coins.
    EXPECT_EQ(one->call("lobbyRemoting", "getSelfCoin").message, AmfValue(int32_t(1150)));
}

// A match server that starts afresh holds no match: the lobby sends nobody back into one.
TEST_F(RoomsFixture, AResetFreesEveryMarkedPlayer) {
    auto one = player("reset-1"), two = player("reset-2");
    // Both players are marked in the same match, so the reset has more than one mark to remove.
    for (auto* d : {one.get(), two.get()})
        ASSERT_EQ(
            internal({{"op", "mark"}, {"userId", idOf(*d)}, {"matchName", "1002030005"}, {"matchId", 5}})
                ->status,
            200);
    // The mark shows in the user info without a new login, as getSelf reads it too.
    EXPECT_EQ(one->call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->fullname, "1002030005");
    EXPECT_EQ(one->call("gameRemoting", "returnRoom1102").command, 0);
    // The call names no player and no match, as it applies to every mark the lobby holds.
    ASSERT_EQ(internal({{"op", "reset"}})->status, 200);
    for (auto* d : {one.get(), two.get()}) {
        EXPECT_EQ(d->call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->fullname, "");
        // With the mark gone the return call has no seat to give, even though the player never
        // left the match through a clear call.
        EXPECT_FALSE(d->call("gameRemoting", "returnRoom1102").as<Seat>());
    }
}

}  // namespace
