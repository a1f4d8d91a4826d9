/*
 * Walks a player into online rooms and back by sending lobby notifications and reading what they
 * leave behind. A room request becomes a remote call, its answer becomes a match connection, and a
 * start record becomes the game model and the game scene. The tests look at the fixture's scripted
 * server, recording socket and notification recorder, which keep their contents until a test
 * clears them. Tests with several cases therefore clear the recorder inside the loop, and those
 * that start games go back to the lobby before the next case.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"

using namespace billiard;
using billiard::testing::LobbyFixture;

namespace {

// Tests begin logged in with a purse of 5000, enough for the rooms they ask for, so a refusal
// comes from the case under test and not from the account.
class OnlineRoom : public LobbyFixture {
  protected:
    void SetUp() override {
        // The base set-up goes first because login and purse work on the player it prepares.
        LobbyFixture::SetUp();
        login();
        setPurse(5000, 5);
    }
    void request(const std::string& roomType) { send(F::ENTER_ONLINE_ROOM, roomType); }
    // Gives the index of the newest call to the method, the number that server->call, answer and
    // fault take. With no such call it records a failure without stopping the test and returns 0,
    // so after that failure the index says nothing about the method.
    size_t lastCall(const std::string& method) {
        auto c = callsOf(method);
        EXPECT_FALSE(c.empty()) << method;
        return c.empty() ? 0 : c.back();
    }
    // The new-game test gives the opponent chatVer 1 and expects the chat button; the snapshot
    // test leaves it at 0 and expects the button hidden.
    static UserInfoVoPtr user(const std::string& id, int exp = 0, int chatVer = 0) {
        auto u = std::make_shared<UserInfoVo>();
        u->userId = id;
        u->exp = exp;
        u->chatVer = chatVer;
        return u;
    }
    // Builds the record the match server starts a game with. The first six characters of fullname
    // are the room type: "1002030042" is a match in room 100203. The default hits of 1 stands for
    // a game about to see its first stroke, while a larger number describes one already running.
    std::shared_ptr<StartGameVo> startRecord(const std::string& fullname, std::vector<UserInfoVoPtr> users,
                                             int hits = 1, int countDown = 30) {
        auto s = std::make_shared<StartGameVo>();
        s->fullname = fullname;
        s->users = std::move(users);
        s->nextRoundVo = std::make_shared<NextRoundVo>();
        s->nextRoundVo->hittingBallCount = hits;
        s->nextRoundVo->countDown = countDown;
        return s;
    }
    std::string self() const { return player->self()->userId; }
};

}  // namespace

TEST_F(OnlineRoom, RequestsASeatAndConnectsWithTheAnswer) {
    request("100203");
    // False selects the configured time-out of 13000 ms in the recording socket, not the one for
    // an open connection.
    EXPECT_EQ(socket->calls, std::vector<std::string>{"startConnForceReleaseTimer false"});
    EXPECT_EQ(socket->watchdogMs, 13000);
    // Both room types are set before the server has answered; the answer is later compared with
    // currEnterRoomType to see whether it is still wanted.
    EXPECT_EQ(socket->roomType(), std::optional<std::string>("100203"));
    EXPECT_EQ(socket->currEnterRoomType(), std::optional<std::string>("100203"));
    // Already sent at this point, so it marks that the request went out, not that a room was
    // given.
    EXPECT_EQ(countOf(F::SUCCESS_OF_ENTER_ONLINE_ROOM), 1u);
    const size_t i = lastCall("enterRoomByType1701");
    EXPECT_EQ(server->call(i).destination, "gameRemoting");
    ASSERT_EQ(server->call(i).params.size(), 2u);
    EXPECT_EQ(remoteValueText(server->call(i).params[0]), "100203");
    EXPECT_EQ(remoteValueText(server->call(i).params[1]), "ver1");
    server->answer(i, roomAnswer("10.0.0.5"));
    // A fatal check, because the lines below index the first connection.
    ASSERT_EQ(socket->connects.size(), 1u);
    EXPECT_EQ(socket->connects[0]->serverAddr, "10.0.0.5");
    EXPECT_EQ(socket->connects[0]->serverPort, 9000);
    EXPECT_EQ(socket->connects[0]->token, "tok");
    EXPECT_EQ(countOf(F::ENTER_ONLINE_ROOM_FAULT), 0u);
}

TEST_F(OnlineRoom, AfterAFinishedGameTheOpenConnectionAnswersTheReplay) {
    // It takes both the open connection and the game-over state to answer the replay; the second
    // half of the test takes the connection away and leaves the state alone.
    socket->open = true;
    socket->stateValue = ISocketProxy::STATE_GAME_OVER;
    // Counted beforehand, so the check below does not depend on calls made during set-up.
    const size_t calls = server->count();
    request("100203");
    EXPECT_EQ(socket->calls,
              (std::vector<std::string>{"startConnForceReleaseTimer false", "sendGameOverReply 1"}));
    EXPECT_EQ(server->count(), calls) << "no remote call";
    EXPECT_EQ(countOf(F::SUCCESS_OF_ENTER_ONLINE_ROOM), 0u);
    // Game over without the connection is a new request.
    socket->open = false;
    request("100203");
    EXPECT_EQ(callsOf("enterRoomByType1701").size(), 1u);
}

TEST_F(OnlineRoom, FailedRequestsReturnToTheLobby) {
    RemoteValue untyped = platform::makeAmfObject();
    struct Case {
        const char* name;
        std::function<void(size_t)> answer;
    } cases[] = {
        {"null answer", [this](size_t i) { server->answer(i, RemoteValue()); }},
        {"a text", [this](size_t i) { server->answer(i, RemoteValue(std::string("100203"))); }},
        {"an untyped object", [this, untyped](size_t i) { server->answer(i, untyped); }},
        {"another record",
         [this](size_t i) { server->answer(i, RemoteValue(platform::makeAmfObject("x.Vo"))); }},
        {"transport fault", [this](size_t i) { server->fault(i, 500); }},
        {"negative code", [this](size_t i) { server->answer(i, RemoteValue(), -5); }},
    };
    // Whatever form the failure takes, the outcome is the same: one fault, one return to the lobby
    // and one notice. A negative result code fails like an answer of the wrong type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the counts of 1 below would add up over the cases.
        recorder->clear();
        request("100303");
        c.answer(lastCall("enterRoomByType1701"));
        EXPECT_EQ(countOf(F::ENTER_ONLINE_ROOM_FAULT), 1u);
        EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
        ASSERT_EQ(countOf(F::SHOW_TOP_TIPS), 1u) << "the player is told, once";
        EXPECT_EQ(lastTips()->tipsTxt, S::serverFailTips());
        // The list of connections is not cleared between cases, so this also covers the ones
        // before.
        EXPECT_TRUE(socket->connects.empty());
        EXPECT_FALSE(socket->currEnterRoomType()) << "the lobby route forgets the request";
        // The return to the lobby disconnects, and that stops the watchdog; left running, it would
        // later offer a retry for a request that has already failed.
        EXPECT_FALSE(socket->connForceReleaseTimerRunning());
    }
}

// The request is refused before anything goes to the server, so there is no call to answer.
TEST_F(OnlineRoom, WithoutARoomTypeTheRequestFails) {
    send(F::ENTER_ONLINE_ROOM);
    EXPECT_EQ(countOf(F::ENTER_ONLINE_ROOM_FAULT), 1u);
    EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    EXPECT_TRUE(callsOf("enterRoomByType1701").empty());
}

TEST_F(OnlineRoom, AnAnswerForAnAbandonedRequestOpensNothing) {
    // Back in the lobby before the answer.
    request("100203");
    // The index is kept before leaving, since the answer has to reach this call after the request
    // is forgotten.
    const size_t first = lastCall("enterRoomByType1701");
    // Returning clears currEnterRoomType, so the answer for 100203 finds nothing to match and is
    // dropped with a log line.
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    server->answer(first, roomAnswer("10.0.0.5"));
    EXPECT_TRUE(socket->connects.empty());
    EXPECT_TRUE(
        logged("EnterOnlineRoomCommand onEnterRoomResult SocketProxy.proxy.currEnterRoomType != _roomType"));

    // Another room asked for meanwhile: the first's answer and failure are both ignored.
    request("100203");
    const size_t a = lastCall("enterRoomByType1701");
    request("100303");
    recorder->clear();
    // The current request is now 100303, so the failure of 100203 must not throw the player out of
    // the newer request.
    server->fault(a, 500);
    EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 0u);
    // Calls go out one at a time: the second request's call follows the first's end.
    const size_t b = lastCall("enterRoomByType1701");
    // If the second call had not gone out, lastCall would return the first index again and the
    // checks below would read the wrong call.
    ASSERT_NE(a, b);
    EXPECT_EQ(remoteValueText(server->call(b).params[0]), "100303");
    server->answer(b, roomAnswer("10.0.0.9"));
    ASSERT_EQ(socket->connects.size(), 1u);
    EXPECT_EQ(socket->connects[0]->serverAddr, "10.0.0.9");
}

TEST_F(OnlineRoom, NewGameFromTheServer) {
    // Room 100203, match 0042. The opponent is the user whose id is not this player's.
    auto start = startRecord("1002030042", {user(self()), user("u9", 12, 1)});
    start->entryCode = "123456";
    start->vfRequestId = "r7";
    start->balls.resize(16);
    // Cleared so that the comparison below sees just what the start itself does.
    socket->calls.clear();
    send(F::START_ONLINE_GAME, start);
    auto* game = NormalGameDataProxy::proxy();
    ASSERT_TRUE(game);
    const auto& vo = game->currEnterGameVo();
    EXPECT_FALSE(vo.isLocalGame);
    EXPECT_EQ(vo.gameType, 10);
    EXPECT_EQ(vo.roomType, 100203u);
    // The record built here sets no bet; 50 goes with room 100203.
    EXPECT_EQ(vo.betCoin, 50);
    EXPECT_EQ(vo.entryCode, "123456");
    EXPECT_EQ(vo.vfRequestId, "r7");
    EXPECT_FALSE(vo.isVfCreater);
    ASSERT_TRUE(player->opponent());
    EXPECT_EQ(player->opponent()->userId, "u9");
    EXPECT_EQ(player->opponent()->exp, 12);
    EXPECT_EQ(socket->fullname(), std::optional<std::string>("1002030042"));
    // 30 is the countDown that startRecord fills in by default.
    EXPECT_EQ(socket->calls, std::vector<std::string>{"startSyncNextRoundTimer 30"});
    EXPECT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_NORMAL);
    EXPECT_EQ(countOf(F::START_PLAY_GAME), 1u);
    EXPECT_EQ(countOf(F::RANDOM_ROLL_TABLE_BALLS), 0u) << "a new game's balls keep their orientation";
    // The record says hittingBallCount 1, which for a new game counts as no strokes made yet; the
    // snapshot test sends 5 and expects 5.
    EXPECT_EQ(game->getTotalHittingBallCount(), 0);
    ASSERT_TRUE(recorder->lastBody<bool>(F::SET_GAME_SCENE_CHAT_BT_VISIBLE));
    EXPECT_TRUE(*recorder->lastBody<bool>(F::SET_GAME_SCENE_CHAT_BT_VISIBLE));
    ASSERT_TRUE(recorder->lastBody<std::vector<BallSimpleDataVo>>(F::INIT_8_BALL_GAME_BALLS));
    EXPECT_EQ(recorder->lastBody<std::vector<BallSimpleDataVo>>(F::INIT_8_BALL_GAME_BALLS)->size(), 16u);
}

TEST_F(OnlineRoom, RunningGameSnapshot) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> side;
        // 0 stands for this player and 1 for the opponent. The first id in ballsSide owns balls 1
        // to 7, so {"u9", "self"} gives 1.
        int ownerOfBalls1To7;  // -1: no groups yet
    } cases[] = {
        {"own group", std::vector<std::string>{"self", "u9"}, 0},
        {"opponent's group", std::vector<std::string>{"u9", "self"}, 1},
        {"groups open", std::nullopt, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->clear();
        // A hit count of 5 makes this a game in progress. This player sits second in all cases,
        // which shows that the group follows ballsSide and not the order of users.
        auto start = startRecord("1003030001", {user("u9"), user(self())}, 5, 12);
        if (c.side) {
            start->ballsSide = c.side;
            // "self" in the table is a placeholder; it has to become the real id, or it would
            // match neither seated user.
            for (auto& id : *start->ballsSide)
                if (id == "self") id = self();
        }
        send(F::START_ONLINE_GAME, start);
        auto* game = NormalGameDataProxy::proxy();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->getTotalHittingBallCount(), 5);
        EXPECT_EQ(game->getCloseData()[0], c.ownerOfBalls1To7);
        // A running game's balls get a random orientation, unlike those of a new game.
        EXPECT_EQ(countOf(F::RANDOM_ROLL_TABLE_BALLS), 1u);
        EXPECT_FALSE(*recorder->lastBody<bool>(F::SET_GAME_SCENE_CHAT_BT_VISIBLE));
        // Leaves the game so that the next start begins from the lobby again.
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    }
}

TEST_F(OnlineRoom, VsFriendCreatorAndComputerOpponent) {
    struct Case {
        const char* fullname;
        bool selfFirst;
        int robotLevel;
        // True needs both a friend room, here 108003, and this player as the first user; the
        // second and third cases each take one of the two away.
        bool creator;
        int opponentExp;
    } cases[] = {
        {"1080030001", true, 0, true, 40},    // the first user created the friend room
        {"1080030001", false, 0, false, 40},  //
        {"1002030001", true, 0, false, 40},   // not a friend room
        {"1003030001", true, 3, false, 30},   // the computer shows the room's minimum exp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fullname) + (c.selfFirst ? " self first" : " self second"));
        // The opponent arrives with exp 40. With robotLevel 3 the model shows 30 instead, the
        // minimum of room 100303.
        auto opp = user("u9", 40);
        auto start = startRecord(c.fullname, c.selfFirst ? std::vector<UserInfoVoPtr>{user(self()), opp}
                                                         : std::vector<UserInfoVoPtr>{opp, user(self())});
        start->robotLevel = c.robotLevel;
        send(F::START_ONLINE_GAME, start);
        auto* game = NormalGameDataProxy::proxy();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->currEnterGameVo().isVfCreater, c.creator);
        EXPECT_EQ(game->robotLevel(), c.robotLevel);
        EXPECT_EQ(player->opponent()->exp, c.opponentExp);
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    }
}

// A start that names no catalogued online room, or that does not seat this player and one other,
// never starts: logged, and the player is back in the lobby with a notice.
TEST_F(OnlineRoom, StartsThatCannotBePlayedAreRefused) {
    struct Case {
        const char* name;
        // Held as std::any so that bodies of a wrong type, or none, can be sent as well as
        // records.
        std::any body;
    } cases[] = {
        {"short name", startRecord("10020", {user(self()), user("u9")})},
        {"name without a room type", startRecord("abc1230001", {user(self()), user("u9")})},
        {"room in no list", startRecord("1099990001", {user(self()), user("u9")})},
        {"a local room", startRecord("1001010001", {user(self()), user("u9")})},
        {"one user", startRecord("1002030001", {user(self())})},
        {"without this player", startRecord("1002030001", {user("u8"), user("u9")})},
        {"this player twice", startRecord("1002030001", {user(self()), user(self())})},
        {"opponent without an id", startRecord("1002030001", {user(self()), user("")})},
        {"a null user", startRecord("1002030001", {user(self()), nullptr})},
        {"the older byte body", std::vector<uint8_t>{1, 2, 3}},
        {"no body", std::any()},
    };
    // Names are judged by their first six characters: "10020" is too short to have them, "abc123"
    // is no number, and 109999 is a number without a room.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->clear();
        send(F::START_ONLINE_GAME, c.body);
        // Asked through the base class, so a game model of another kind would be noticed too.
        EXPECT_FALSE(AbstractGameDataProxy::proxy());
        EXPECT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
        EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
        ASSERT_TRUE(lastTips());
        EXPECT_EQ(lastTips()->tipsTxt, S::serverFailTips());
        // A refused start must not have passed on an opponent before it was turned down.
        EXPECT_EQ(countOf(F::UPDATE_OPPONENT_INFO), 0u);
    }
    // The byte body is not the last case, so this finds its line among those logged during the
    // loop.
    EXPECT_TRUE(logged("StartOnlineGameCommand: the game did not start: a byte-array start body"));
}

// Leaving an online room for the lobby asks for the player's record, so that the coins shown
// follow what the match server booked, even a result this client never received; leaving a
// local game, or any room while logged out, asks for nothing.
TEST_F(OnlineRoom, LeavingAnOnlineRoomAsksForTheBookedRecord) {
    struct Case {
        const char* name;
        bool online;
        bool loggedIn;
        size_t asks;
    } cases[] = {
        {"online", true, true, 1},
        {"online, logged out", true, false, 0},
        {"local", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, because the one before may have logged the player out.
        login(c.loggedIn);
        EnterGameVo vo;
        vo.isLocalGame = !c.online;
        vo.gameType = 10;
        vo.roomType = c.online ? 100203 : 100101;
        // Puts the game model in place directly, without a start record, as leaving depends just
        // on the model and the login.
        ASSERT_TRUE(NormalGameDataProxy::initGameData(vo));
        // Cleared after the set-up, so a GET_SELF sent by the login is not counted as one from
        // leaving.
        recorder->clear();
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        EXPECT_EQ(countOf(F::GET_SELF), c.asks);
        // The model is gone after leaving, which is why the second return at the end has nothing
        // to ask about.
        EXPECT_EQ(AbstractGameDataProxy::proxy(), nullptr);
    }
    // Back in the lobby already: nothing left to ask about.
    recorder->clear();
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    EXPECT_EQ(countOf(F::GET_SELF), 0u);
}
