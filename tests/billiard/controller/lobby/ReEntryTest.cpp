/*
 * Covers what happens when entering or resuming an online match stalls. An expired watchdog raises
 * a time-out, whose body decides between a retry dialog and the lobby, and the retry button starts
 * the entry again. A re-entry then resynchronises over an open connection, reconnects with a kept
 * token, or asks the lobby server for the room. The reason for a re-entry travels in a static
 * record beside the notification, so it has to be written before the notification is sent. The
 * return to the lobby ends each of these paths and clears what the connection remembered.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"

using namespace billiard;
using billiard::testing::LobbyFixture;

namespace {

// The helpers raise the notifications directly, so most tests need not wait for the watchdog's
// clock.
class ReEntry : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        login();
        setPurse(5000, 5);
    }
    std::shared_ptr<SystemInfoDialogMedaitor> info() { return SystemInfoDialogMedaitor::mediator(); }
    // Checks the text as well as the visibility, because the same information dialog can show
    // other messages. The order of the checks keeps a missing dialog from being used.
    bool retryShown() {
        return info() && info()->isShow() && info()->shownText() == S::topTipsReEnterOnlineTimeOut();
    }
    // Sends the time-out without the watchdog, so the connection is not dropped first as it would
    // be on a real expiry.
    void timeOut(std::any body) { send(F::ENTER_ONLINE_ROOM_TIME_OUT, std::move(body)); }
    // An online game in progress, as the match server started it.
    void onlineGame(const std::string& fullname = "1002030001") {
        auto s = std::make_shared<StartGameVo>();
        s->fullname = fullname;
        auto opp = std::make_shared<UserInfoVo>();
        opp->userId = "u9";
        // Uses the logged-in player's own record as a seat; a start that does not seat this player
        // is refused.
        s->users = {player->self(), opp};
        s->nextRoundVo = std::make_shared<NextRoundVo>();
        s->nextRoundVo->hittingBallCount = 1;
        send(F::START_ONLINE_GAME, s);
        // A fatal check in a helper ends the helper, not the test that called it.
        ASSERT_TRUE(NormalGameDataProxy::proxy());
        // Wipes the traces of the start, so tests count just what follows it.
        recorder->clear();
        socket->calls.clear();
    }
    // Writes the reason before sending, since the command reads it while handling the
    // notification. Without a name the body is empty, and the command must find its way from the
    // open connection or the current game.
    void reEnter(std::optional<std::string> name, const std::string& reason, bool dialog) {
        ReEnterOnlineRoomCommand::reason().reEnterExistType = reason;
        ReEnterOnlineRoomCommand::reason().showStartGameDialog = dialog;
        send(F::RE_ENTER_ONLINE_ROOM, name ? std::any(*name) : std::any());
    }
};

}  // namespace

// The watchdog ends a request for 100203 before any match name: the retry goes through the room
// entry again, so its checks run once more.
TEST_F(ReEntry, WatchdogDuringARoomRequestOffersTheRetry) {
    struct Case {
        const char* name;
        int coinsAtRetry;
        bool loggedInAtRetry;
        // The notification that shows which check the retried entry reached: the room request, the
        // notice about coins, or the login.
        const char* then;  // what the retried entry leads to
    } cases[] = {
        {"checks pass", 5000, true, F::ENTER_ONLINE_ROOM},
        {"too few coins now", 30, true, F::SHOW_TOP_TIPS},
        {"logged out now", 5000, false, F::MOBILE_LOGIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Login and coins are restored because the case before may have changed them.
        login();
        player->setSelfCoins(5000);
        send(F::ENTER_GAME_BY_TYPE, room("100203"));
        EXPECT_TRUE(dialogShown("StartGameDialogMediator"));
        // 12990 ms is just short of the 13000 ms watchdog; the 20 ms after it bring the clock to
        // 13010 and past the expiry.
        advance(12990);
        EXPECT_FALSE(retryShown());
        advance(20);
        ASSERT_TRUE(retryShown());
        EXPECT_FALSE(dialogShown("StartGameDialogMediator")) << "every other dialog closed first";
        // No match name is known yet, so the watchdog reports the requested room type, and the
        // reason becomes "2," followed by it.
        EXPECT_EQ(ReEnterOnlineRoomCommand::reason().reEnterExistType, "2,100203");
        EXPECT_TRUE(ReEnterOnlineRoomCommand::reason().showStartGameDialog);
        EXPECT_EQ(info()->view()->okBt()->label(), S::btRty());
        EXPECT_EQ(info()->view()->exit1Bt()->label(), S::btReturn());
        // Changed after the dialog is up, so just a check made again at the retry can notice it.
        player->setSelfCoins(c.coinsAtRetry);
        login(c.loggedInAtRetry);
        // Forgets the first ENTER_GAME_BY_TYPE, so the one found below was sent by the button.
        recorder->clear();
        info()->view()->okBt()->trigger();
        ASSERT_TRUE(recorder->lastBody<RoomVoPtr>(F::ENTER_GAME_BY_TYPE));
        EXPECT_EQ(*recorder->lastBody<RoomVoPtr>(F::ENTER_GAME_BY_TYPE), room("100203"));
        EXPECT_EQ(countOf(c.then), 1u) << c.then;
        EXPECT_FALSE(retryShown());
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        advance(20);
    }
}

// The body's form decides. Ten digits are a match name and lead to a re-entry, a vs-friend request
// leads back to its own dialog, and anything that names no online room goes to the lobby.
// "1002031" has seven digits and is neither a match name nor a room type.
TEST_F(ReEntry, TimeOutBodies) {
    VsFriendStartVo join;
    join.entryCode = "654321";
    struct Case {
        const char* name;
        std::any body;
        const char* retry;  // the retry button's notification; "" when it goes straight to the lobby
        std::string reason;
    } cases[] = {
        {"match name", std::string("1002030001"), F::RE_ENTER_ONLINE_ROOM, "2,1002030001"},
        {"vs-friend request", join, F::RE_ENTER_VF_ROOM,
         "2,[VsFriendStartVo useDiamonds=false payDiamonds=0 entryCode=654321]"},
        {"a local room type", std::string("100101"), "", ""},
        {"a type in no list", std::string("100777"), "", ""},
        {"other length", std::string("1002031"), "", ""},
        {"no body", std::any(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reason is static and outlives a case; a showStartGameDialog left true by an earlier
        // retry would spoil the check below.
        ReEnterOnlineRoomCommand::reason() = {};
        recorder->clear();
        timeOut(c.body);
        // Looks at the first character: an empty retry name marks the cases that offer no dialog.
        if (!*c.retry) {
            EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
            EXPECT_FALSE(retryShown());
            EXPECT_FALSE(ReEnterOnlineRoomCommand::reason().showStartGameDialog);
            continue;
        }
        ASSERT_TRUE(retryShown());
        EXPECT_EQ(ReEnterOnlineRoomCommand::reason().reEnterExistType, c.reason);
        // While the retry is offered the player is not sent back yet; that waits for the answer to
        // the dialog.
        EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 0u);
        info()->view()->okBt()->trigger();
        EXPECT_EQ(countOf(c.retry), 1u);
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    }
}

// The return button, the close button and the Android back key must all end in the same place,
// with one return and no re-entry.
TEST_F(ReEntry, RetryDialogReturnCloseAndBackKeyGoToTheLobby) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        timeOut(std::string("1002030001"));
        ASSERT_TRUE(retryShown());
        recorder->clear();
        if (way == 0) info()->view()->exit1Bt()->trigger();
        if (way == 1) info()->view()->exitBt()->trigger();
        if (way == 2) send(F::KEY_DOWN_ANDROID_BACK);
        EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
        EXPECT_EQ(countOf(F::RE_ENTER_ONLINE_ROOM), 0u);
        // The return is sent at once, but the dialog is checked for being gone after 600 ms.
        advance(600);
        EXPECT_FALSE(retryShown());
    }
}

// A retry by match name asks the lobby server for the room, even over an open connection.
TEST_F(ReEntry, ByNameThroughTheLobbyServer) {
    // Left open on purpose: with a match name, the lobby server is asked even though the
    // connection could have been used.
    socket->open = true;
    timeOut(std::string("1002030001"));
    socket->calls.clear();
    info()->view()->okBt()->trigger();
    // Sent although this test never started a game.
    EXPECT_EQ(countOf(F::GAME_OVER), 1u);
    EXPECT_EQ(countOf(F::SUCCESS_OF_ENTER_ONLINE_ROOM), 1u);
    ASSERT_EQ(callsOf("returnRoom1102").size(), 1u);
    // The match name is not sent to the server; it stays on the client, where the last check finds
    // it on the socket.
    EXPECT_TRUE(server->call(callsOf("returnRoom1102")[0]).params.empty());
    // True because the connection is open, which selects the longer watchdog.
    EXPECT_EQ(socket->calls, std::vector<std::string>{"startConnForceReleaseTimer true"});
    // The retry shows the start-game dialog waiting for the unfinished game.
    const auto* shown = dialogRequest("StartGameDialogMediator");
    ASSERT_TRUE(shown);
    // The first six digits of 1002030001 are the room type the dialog is opened for.
    EXPECT_EQ(shown->roomType, 100203u);
    EXPECT_FALSE(shown->isLocalGame);
    ASSERT_TRUE(recorder->lastBody<std::string>(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG));
    EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG), "1002030001");

    server->answer(callsOf("returnRoom1102")[0], roomAnswer("10.0.0.7"));
    ASSERT_EQ(socket->connects.size(), 1u);
    EXPECT_EQ(socket->connects[0]->serverAddr, "10.0.0.7");
    EXPECT_EQ(socket->fullname(), std::optional<std::string>("1002030001"));
}

TEST_F(ReEntry, ReturnRoomFailuresAndLateAnswers) {
    struct Case {
        const char* name;
        std::function<void(size_t)> answer;
        bool leaveFirst;
        // Expected number of faults, lobby returns and notices alike: 1 while the request is still
        // wanted, 0 once the player has left.
        size_t faults;
    } cases[] = {
        {"null answer", [this](size_t i) { server->answer(i, RemoteValue()); }, false, 1},
        {"not a room answer", [this](size_t i) { server->answer(i, RemoteValue(3)); }, false, 1},
        {"fault", [this](size_t i) { server->fault(i, 503); }, false, 1},
        {"answer after the player left", [this](size_t i) { server->answer(i, roomAnswer("10.0.0.7")); },
         true, 0},
        {"fault after the player left", [this](size_t i) { server->fault(i, 503); }, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reEnter(std::string("1002030001"), "1", false);
        // Taken before the player leaves, as the late answer must go to this very call.
        const size_t call = callsOf("returnRoom1102").back();
        if (c.leaveFirst) send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        // Comes after leaving, or the return sent by the test itself would be counted as a
        // reaction to the answer.
        recorder->clear();
        c.answer(call);
        EXPECT_EQ(countOf(F::ENTER_ONLINE_ROOM_FAULT), c.faults);
        EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), c.faults);
        // No start dialog is open on this way back: the notice still comes.
        ASSERT_EQ(countOf(F::SHOW_TOP_TIPS), c.faults);
        if (c.faults) {
            EXPECT_EQ(lastTips()->tipsTxt, S::serverFailTips());
        }
        EXPECT_TRUE(socket->connects.empty());
    }
}

// Without a match name: the open connection re-synchronises with the reason text itself.
TEST_F(ReEntry, OnAnOpenConnectionTheReasonGoesToTheMatchServer) {
    onlineGame("1009030001");  // a multiple-mode room: the re-sync dialog is still the plain one
    socket->open = true;
    // No name is given, so the open connection is used and "3" is passed on as it stands.
    reEnter(std::nullopt, "3", true);
    EXPECT_EQ(countOf(F::GAME_OVER), 1u);
    // The watchdog starts before the sync request goes out, so a sync that is never answered still
    // ends.
    EXPECT_EQ(socket->calls,
              (std::vector<std::string>{"startConnForceReleaseTimer true", "sendSyncExistRoom 3"}));
    // 15000 ms is the watchdog for an open connection; a closed one gets the configured 13000.
    EXPECT_EQ(socket->watchdogMs, 15000);
    EXPECT_EQ(socket->state(), ISocketProxy::STATE_WAIT_SYNC);
    EXPECT_TRUE(dialogShown("StartGameDialogMediator"));
    EXPECT_FALSE(dialog("StartGameMultipleModeMedaitor"));
    ASSERT_TRUE(dialogRequest("StartGameDialogMediator"));
    EXPECT_EQ(dialogRequest("StartGameDialogMediator")->roomType, 100903u) << "the current game's request";
    ASSERT_EQ(countOf(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG), 1u);
    // The sync notice has an empty body here, whereas a retry by name carries the match name.
    EXPECT_FALSE(recorder->last(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG)->body.has_value());
    EXPECT_TRUE(callsOf("returnRoom1102").empty());
    EXPECT_TRUE(NormalGameDataProxy::proxy()) << "the game model stays";

    // Raised by the connection itself: no dialog; the connection opens it when it must.
    send(F::UNSHOW_ALL_DIALOG);
    socket->calls.clear();
    recorder->clear();
    // The commas belong to the reason, which must reach the match server unsplit and unchanged.
    reEnter(std::nullopt, "4,2,7,-1,0,12", false);
    EXPECT_EQ(socket->calls.back(), "sendSyncExistRoom 4,2,7,-1,0,12");
    EXPECT_FALSE(dialogShown("StartGameDialogMediator"));
    EXPECT_EQ(countOf(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG), 0u);
}

// With a game but no name and no open connection, a kept token allows a direct reconnect for less
// than 1700000 ms after the last room-ready stamp. At 1699999 it is still used; at exactly
// 1700000, or without a token, the lobby server is asked for the room.
TEST_F(ReEntry, KeptTokenWindow) {
    onlineGame();
    struct Case {
        const char* name;
        int64_t sinceRoomReady;
        bool token;
        const char* path;
    } cases[] = {
        {"just inside the window", 1699999, true, "reconnect"},
        {"at the window's end", 1700000, true, "returnRoom1102"},
        {"no token", 10, false, "returnRoom1102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        socket->calls.clear();
        // Moves the stamp back instead of moving the clock on, so no timers fire in between.
        socket->lastConnect = clock->nowMs() - c.sinceRoomReady;
        socket->token = c.token ? std::optional<std::string>("tok") : std::nullopt;
        // Calls pile up over the cases, so the test compares the growth and not the total.
        const size_t before = callsOf("returnRoom1102").size();
        reEnter(std::nullopt, "10", false);
        const bool reconnected =
            std::find(socket->calls.begin(), socket->calls.end(), "reconnect") != socket->calls.end();
        EXPECT_EQ(reconnected, std::string(c.path) == "reconnect");
        EXPECT_EQ(callsOf("returnRoom1102").size() - before,
                  std::string(c.path) == "returnRoom1102" ? 1u : 0u);
        EXPECT_EQ(socket->watchdogMs, 13000) << "the configured watchdog on a closed connection";
        while (server->pendingIndex() >= 0) server->answerPending(roomAnswer("10.0.0.7"));
    }
}

TEST_F(ReEntry, WithoutANameAndWithoutAGameItReturnsToTheLobby) {
    // With no match name, no game model and no open connection, there is nothing to go back into.
    reEnter(std::nullopt, "3", true);
    EXPECT_TRUE(logged(" ReEnterOnlineRoomCommand"));
    EXPECT_NE(std::find(socket->calls.begin(), socket->calls.end(), "disconnect"), socket->calls.end());
    EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    EXPECT_FALSE(dialog("StartGameDialogMediator"));
}

// The watchdog over an open connection drops it and re-enters; that re-entry, on the dropped
// connection, restarts the configured watchdog, whose expiry then offers the retry.
TEST_F(ReEntry, WatchdogOverAnOpenConnection) {
    // The game start gives the socket its match name, which the watchdog later sends along with
    // the re-entry.
    onlineGame();
    socket->open = true;
    reEnter(std::nullopt, "3", false);
    EXPECT_EQ(socket->watchdogMs, 15000);
    recorder->clear();
    // Passes the 15000 ms limit. The expiry disconnects first and then sends RE_ENTER_ONLINE_ROOM
    // with the name, so the new entry finds a closed connection and gets the 13000 ms watchdog.
    advance(15010);
    EXPECT_EQ(ReEnterOnlineRoomCommand::reason().reEnterExistType, "onConnForceTimerComplete");
    EXPECT_EQ(countOf(F::RE_ENTER_ONLINE_ROOM), 1u);
    EXPECT_FALSE(socket->connected());
    EXPECT_EQ(socket->watchdogMs, 13000);
    EXPECT_FALSE(retryShown());
    // One call in total: the first re-entry synchronised over the connection, and the second had
    // to ask the lobby server.
    EXPECT_EQ(callsOf("returnRoom1102").size(), 1u);
}

TEST_F(ReEntry, ReturnToTheLobbyFromTheLobby) {
    DialogUtils::showStartGame(EnterGameVo::forRoom(100203, false, 50));
    socket->open = true;
    // Fills in all that the connection can remember about a request, so the checks below show that
    // none of it survives the return. A leftover room type or name could make a late answer look
    // current.
    socket->setCurrEnterRoomType("100203");
    socket->setRoomType(std::string("100203"));
    socket->setCreateVfRoomVo(std::make_shared<VsFriendStartVo>());
    socket->setJoinVfRoomVo(std::make_shared<VsFriendStartVo>());
    socket->setVsFriendStartVo(std::make_shared<VsFriendStartVo>());
    socket->setFullname(std::string("1002030001"));
    socket->calls.clear();
    recorder->clear();
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    // The whole list is compared: leaving from the lobby disconnects and does nothing else on the
    // connection.
    EXPECT_EQ(socket->calls, std::vector<std::string>{"disconnect"});
    EXPECT_FALSE(socket->currEnterRoomType());
    EXPECT_FALSE(socket->roomType());
    EXPECT_FALSE(socket->createVfRoomVo());
    EXPECT_FALSE(socket->joinVfRoomVo());
    EXPECT_FALSE(socket->vsFriendStartVo());
    EXPECT_FALSE(socket->fullname());
    EXPECT_FALSE(dialogShown("StartGameDialogMediator"));
    EXPECT_EQ(countOf(F::CHANGE_SCENE), 0u) << "already in the lobby";
    EXPECT_EQ(countOf(F::GAME_OVER), 0u);
    ASSERT_TRUE(recorder->lastBody<bool>(F::KEEP_DEVICE_WAKE_UP));
    // The device may go to sleep again once no match is waiting.
    EXPECT_FALSE(*recorder->lastBody<bool>(F::KEEP_DEVICE_WAKE_UP));
}

TEST_F(ReEntry, ReturnToTheLobbyFromAGameShowsTheNoticeAfterTheSceneChange) {
    onlineGame();
    EXPECT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_NORMAL);
    // The notice travels as the body of the return, and is shown after the scene change so that it
    // appears over the lobby.
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, TopTipsVo("Bye"));
    EXPECT_FALSE(AbstractGameDataProxy::proxy());
    EXPECT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
    const auto names = namesSince();
    // Gives the first position of a name, or the list's size when it is missing. A missing notice
    // would therefore still pass the order check, and the last line is what proves that it came.
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at(F::GAME_OVER), at(F::CHANGE_SCENE));
    EXPECT_LT(at(F::CHANGE_SCENE), at(F::SHOW_TOP_TIPS)) << ::testing::PrintToString(names);
    EXPECT_EQ(lastTips()->tipsTxt, "Bye");
}

TEST_F(ReEntry, LeavingAMatchTheOpponentLeft) {
    send(F::ONLINE_ROOM_CLOSE_AT_LEAVE_ONE);
    // Compared as a whole list, so the notification leads to this single message and starts no
    // watchdog.
    EXPECT_EQ(socket->calls, std::vector<std::string>{"sendCloseOnlineGameAtLeaveOne"});
}

// An entry code must be six digits. A bad one still opens the dialog, but the request is not
// handed over; a request without a code is one to create a room and is passed on.
TEST_F(ReEntry, VsFriendRetryOpensThePlayWithFriendDialog) {
    struct Case {
        const char* name;
        std::optional<std::string> code;
        bool request;  // the dialog gets the request (else none)
    } cases[] = {
        {"join", std::string("654321"), true},
        {"create", std::nullopt, true},
        {"code of five digits", std::string("65432"), false},
        {"code with a letter", std::string("65432a"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VsFriendStartVo vo;
        if (c.code) vo.entryCode = *c.code;
        recorder->clear();
        send(F::RE_ENTER_VF_ROOM, vo);
        EXPECT_EQ(countOf(F::UNSHOW_ALL_DIALOG), 1u);
        auto d = dialog("ChoiceVsFriendModeDialogMediator");
        // Fatal, since the dialog is used right below.
        ASSERT_TRUE(d && d->isShow());
        // The dialog gets one item even when the request is dropped, so the item's type has to
        // tell the two apart.
        ASSERT_EQ(d->data.size(), 1u);
        // The pointer form of any_cast gives null for another type instead of throwing, which is
        // how a missing request shows.
        const auto* got = std::any_cast<VsFriendStartVo>(&d->data[0]);
        EXPECT_EQ(got != nullptr, c.request);
        if (got) {
            EXPECT_EQ(got->entryCode, c.code.value_or(""));
        }
        // Closes the dialog so that the next case has to open it anew.
        send(F::UNSHOW_ALL_DIALOG);
    }
    // '65432a' has the right length of six, so its refusal comes from the letter.
    EXPECT_TRUE(logged("entry code not of six digits ignored: '65432a'"));
}
