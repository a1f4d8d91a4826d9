/*
 * Checks the dialogs that wait for a match to begin: the plain start dialog, its variant for rooms
 * with multipliers and the dialog for inviting a friend. Tests open them through the common
 * opener, send the notes that the server, log-in or platform would cause, and compare the view,
 * the notes sent and the service calls recorded by the environment. Connection state, close code,
 * edition and room catalogue are fixture values that a test sets beforehand. Dialogs are closed
 * between cases, since the opener reuses one that is still shown.
 */
#include <functional>

#include "DropMatchDialogs.h"
#include "MatchDialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/model/AndroidShareVo.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/dialog/StartGameMultipleModeMedaitor.h"
#include "billiard/view/dialog/StartGameVsFriendCreateMedaitor.h"
#include "billiard/view/dialog/TopTipsVo.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

EnterGameVo room(uint32_t type, bool local, int bet = 50) {
    return EnterGameVo::forRoom(type, local, bet);
}

class StartGameDialog : public MatchDialogEnv {
  protected:
    // The opener is told that a room has multipliers when the fixture's table holds its type,
    // which is how a test selects the variant. The active mediator is returned because it may be
    // either of the two.
    std::shared_ptr<StartGameDialogMediator> open(const EnterGameVo& vo, bool reSync = false) {
        DialogUtils::showStartGame(vo, reSync, multiples.count(vo.roomTypeStr()) > 0);
        return StartGameDialogMediator::activeMediator();
    }
    // Text of the first notice sent, or an empty string when there was none, so a case without a
    // notice can be compared directly with "".
    static std::string tipsOf(const NoteProbe& p) {
        for (size_t i = 0; i < p.seen.size(); ++i)
            if (p.seen[i] == F::SHOW_TOP_TIPS) return std::any_cast<TopTipsVo>(p.bodies[i]).tipsTxt;
        return {};
    }
};

// Only online rooms can be left from here by the exit button. A local game of two friends uses
// fixed names for both players and shows no levels, because neither side stands for an account.
TEST_F(StartGameDialog, WhatEachRoomKindShows) {
    struct Case {
        const char* what;
        uint32_t type;
        bool local;
        bool exitShown;
        const char* ownName;  // null: the player's own name
        bool levels;
    };
    const Case cases[] = {
        {"computer", 100301, true, false, nullptr, true},
        {"local friend", 109901, true, false, "vsFriendPlayer1", false},
        {"online", 100101, false, true, nullptr, true},
        {"online friend", 108003, false, true, nullptr, true},
    };
    for (const auto& c : cases) {
        auto d = open(room(c.type, c.local, 75));
        ASSERT_TRUE(d && d->isShow()) << c.what;
        UdStartGame* v = d->view();
        StartGameComp* players = v->startGameComp();
        ASSERT_TRUE(players->self() && players->oppo()) << c.what;
        EXPECT_EQ(v->exitBt()->visible(), c.exitShown) << c.what;
        EXPECT_TRUE(v->betCoinVal()->visible()) << c.what;
        EXPECT_EQ(v->betCoinVal()->label()->text(), "75") << c.what;
        EXPECT_TRUE(v->waitComp()->visible()) << c.what;
        EXPECT_FALSE(v->syncLab()->visible()) << c.what;
        EXPECT_FALSE(players->oppo()->visible()) << c.what << ": no opponent before one is known";
        // Without a fixed name the label must show the logged-in player, who is Alice in this
        // environment.
        EXPECT_EQ(players->self()->usernameLab()->text(), c.ownName ? *S::getByName(c.ownName) : "Alice")
            << c.what;
        EXPECT_EQ(players->self()->lvlShown(), c.levels) << c.what;
        EXPECT_FALSE(players->self()->crownShown() || players->self()->coinValShown()) << c.what;

        send(F::UPDATE_OPPONENT_INFO, oppo);
        EXPECT_TRUE(players->oppo()->visible()) << c.what;
        EXPECT_EQ(players->oppo()->usernameLab()->text(), c.ownName ? S::vsFriendPlayer2() : "Computer")
            << c.what;
        EXPECT_EQ(players->oppo()->lvlShown(), c.levels) << c.what;
        send(F::UNSHOW_ALL_DIALOG);
    }
    // Each of the four openings resets the reconnect counter, for local rooms as well as online
    // ones.
    EXPECT_EQ(countCalls("clearReconnCount"), 4u);
}

TEST_F(StartGameDialog, TheBackKeyDoesNothing) {
    for (bool local : {true, false}) {
        auto p = probe({F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::UNSHOW_DIALOG});
        auto d = open(room(local ? 100301 : 100101, local));
        auto key = std::make_shared<BackKeyEvent>();
        send(F::KEY_DOWN_ANDROID_BACK, key);
        // The key event is marked as handled although the dialog does nothing, so the platform's
        // own reaction to the back key is held off as well.
        EXPECT_TRUE(key->defaultPrevented);
        EXPECT_TRUE(d->isShow());
        EXPECT_TRUE(p->seen.empty());
        // The reset made by the opening itself is the only service call allowed here.
        EXPECT_TRUE(calls.empty() || calls == std::vector<std::string>{"clearReconnCount"});
        send(F::UNSHOW_ALL_DIALOG);
        // Probes are registered under one name, so the old one has to go before the next round
        // adds its own.
        facade().removeMediator("NoteProbe");
        calls.clear();
    }
}

// While connected, leaving only sends the exit request and marks the dialog as closing; the lobby
// follows when the server closes the connection. Without a connection there is no such close to
// wait for, so the dialog disconnects and returns at once. A local room ignores the button.
TEST_F(StartGameDialog, ExitLeavesTheWaitRoomAndTheLobbyFollowsTheServersClose) {
    struct Case {
        const char* what;
        bool local, connected;
        std::vector<std::string> calls;
        size_t lobbyAtOnce;
    };
    const Case cases[] = {
        {"local", true, true, {}, 0},
        {"online, connected", false, true, {"sendExitWaitRoom"}, 0},
        {"online, not connected", false, false, {"socketDisconnect"}, 1},
    };
    for (const auto& c : cases) {
        connected = c.connected;
        auto d = open(room(c.local ? 100301 : 100101, c.local));
        // Drops the reconnect reset recorded while opening, so that only the calls caused by the
        // exit button remain.
        calls.clear();
        auto p = probe({F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
        d->view()->exitBt()->trigger();
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(p->seen.size(), c.lobbyAtOnce) << c.what;
        EXPECT_EQ(d->inCloseing(), !c.local && c.connected) << c.what;
        send(F::SOCKET_DISCONNECT, true);
        // Totals after the close: 0 + 1 for the connected room and 1 + 0 for the unconnected one,
        // so neither returns to the lobby twice; the local room stays at 0.
        EXPECT_EQ(p->seen.size(), c.lobbyAtOnce + (d->inCloseing() ? 1 : 0)) << c.what;
        send(F::UNSHOW_ALL_DIALOG);
        facade().removeMediator("NoteProbe");
    }
}

// Close code 67 means that the room's creator left. It leads to the lobby with a notice only in an
// online room; any other code, or the same code during a local game, leaves the dialog waiting.
TEST_F(StartGameDialog, AConnectionLossReturnsOnlyWhenTheCreatorLeft) {
    struct Case {
        int code;
        bool local;
        bool lobby;
    };
    const Case cases[] = {{67, false, true}, {66, false, false}, {0, false, false}, {67, true, false}};
    for (const auto& c : cases) {
        closeCode = c.code;
        open(room(c.local ? 100301 : 108003, c.local));
        auto p = probe({F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::SHOW_TOP_TIPS});
        send(F::SOCKET_DISCONNECT, true);
        EXPECT_EQ(p->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), c.lobby ? 1u : 0u) << c.code;
        EXPECT_EQ(tipsOf(*p), c.lobby ? S::vfCreaterQuit() : "") << c.code;
        send(F::UNSHOW_ALL_DIALOG);
        facade().removeMediator("NoteProbe");
    }
}

// A refused or failed room request is announced by its command, whichever dialog is open: the
// start dialog adds no second notice of its own.
TEST_F(StartGameDialog, AFailedRoomRequestGetsNoSecondNoticeFromTheDialog) {
    for (uint32_t type : {100903u, 100101u, 108003u}) {
        open(room(type, false));
        auto p = probe({F::SHOW_TOP_TIPS});
        send(F::ENTER_ONLINE_ROOM_FAULT);
        EXPECT_TRUE(p->seen.empty()) << type;
        send(F::UNSHOW_ALL_DIALOG);
        facade().removeMediator("NoteProbe");
    }
}

// A note with a room number means an unfinished game is being re-entered and gets its own text. A
// missing body and an empty string both fall back to the general synchronising text. The dialog is
// reused, so the next opening has to undo the hiding.
TEST_F(StartGameDialog, SyncInfoHidesExitAndBetUntilTheNextPrepare) {
    struct Case {
        std::any body;
        std::string text;
    };
    const Case cases[] = {{std::string("1001011234"), S::sysWaitEnterUnfinishOnlineGame()},
                          {std::any{}, S::sysWaitSync()},
                          {std::string(), S::sysWaitSync()}};
    for (const auto& c : cases) {
        auto d = open(room(100101, false), true);
        send(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG, c.body);
        EXPECT_TRUE(d->view()->syncLab()->visible());
        EXPECT_EQ(d->view()->syncLab()->text(), c.text);
        EXPECT_FALSE(d->view()->exitBt()->visible());
        EXPECT_FALSE(d->view()->betCoinVal()->visible());
        send(F::UNSHOW_ALL_DIALOG);
        open(room(100101, false));
        EXPECT_FALSE(d->view()->syncLab()->visible());
        EXPECT_TRUE(d->view()->exitBt()->visible());
        EXPECT_TRUE(d->view()->betCoinVal()->visible());
        send(F::UNSHOW_ALL_DIALOG);
    }
}

// A log-in answer matters only while the dialog is shown for an online room. Success then requests
// the room, with its type as text, while a failed and a cancelled log-in both give a notice first
// and then return to the lobby.
TEST_F(StartGameDialog, LogInAnswersActOnlyOnAShownOnlineRequest) {
    auto p = probe({F::ENTER_ONLINE_ROOM, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::SHOW_TOP_TIPS});
    open(room(100101, false));
    send(F::UNSHOW_ALL_DIALOG);
    send(F::LOGIN_SUCCESS);
    EXPECT_TRUE(p->seen.empty()) << "a closed dialog enters no room";

    open(room(100301, true));
    send(F::LOGIN_SUCCESS);
    send(F::LOGIN_FAIL);
    EXPECT_TRUE(p->seen.empty()) << "a local request ignores log-ins";
    send(F::UNSHOW_ALL_DIALOG);

    open(room(100101, false));
    send(F::LOGIN_SUCCESS);
    ASSERT_EQ(p->seen, std::vector<std::string>{F::ENTER_ONLINE_ROOM});
    EXPECT_EQ(std::any_cast<std::string>(p->bodies[0]), "100101");
    for (const char* n : {F::LOGIN_FAIL, F::LOGIN_CANCEL}) {
        send(F::UNSHOW_ALL_DIALOG);
        open(room(100101, false));
        p->seen.clear();
        // Names and bodies are cleared together because tipsOf uses one index for both.
        p->bodies.clear();
        send(n);
        EXPECT_EQ(p->seen,
                  (std::vector<std::string>{F::SHOW_TOP_TIPS, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY}));
        EXPECT_EQ(tipsOf(*p), S::fillText("tipsOnline", S::tipsOnline(), {{"{val}", S::roomTab2()}}));
    }
}

// Only the wait for a random online opponent is given up when the app goes to the background. A
// room made with a friend is kept, and local games have no wait on the server to leave.
TEST_F(StartGameDialog, GoingToTheBackgroundEndsOnlyARandomOnlineWait) {
    struct Case {
        uint32_t type;
        bool local;
        bool leaves;
    };
    const Case cases[] = {
        {100101, false, true}, {108003, false, false}, {100301, true, false}, {109901, true, false}};
    // Needed for the exit to go out as a request to the server; without a connection the dialog
    // would take the disconnecting path.
    connected = true;
    for (const auto& c : cases) {
        auto d = open(room(c.type, c.local));
        calls.clear();
        send(F::APP_DEACTIVATE);
        EXPECT_EQ(countCalls("sendExitWaitRoom"), c.leaves ? 1u : 0u) << c.type;
        EXPECT_EQ(d->inCloseing(), c.leaves) << c.type;
        send(F::UNSHOW_ALL_DIALOG);
    }
}

// A second request while the dialog is shown sends no new SHOW_DIALOG but replaces the room, so
// the latest request wins: 100102 instead of 100101.
TEST_F(StartGameDialog, OpenerReusesTheShownDialogAndChoosesTheVariant) {
    multiples["100501"] = MultipleModeVo{"100501", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4}, 1, 5};
    auto p = probe({F::SHOW_DIALOG});
    auto d = open(room(100101, false, 50));
    open(room(100102, false, 60));
    EXPECT_EQ(p->seen.size(), 1u) << "one SHOW_DIALOG for two requests";
    EXPECT_EQ(d->enterGameVo().roomType, 100102u);
    EXPECT_EQ(StartGameDialogMediator::mediator(), d);
    send(F::UNSHOW_ALL_DIALOG);

    auto m = open(room(100501, true));
    EXPECT_EQ(m, StartGameMultipleModeMedaitor::medaitor());
    EXPECT_EQ(m->getMediatorName(), "StartGameMultipleModeMedaitor");
    EXPECT_EQ(StartGameDialogMediator::mediator(), d) << "the plain accessor keeps the plain dialog";
    send(F::UNSHOW_ALL_DIALOG);
    // The room type still has multipliers, so only the re-synchronisation flag makes the opener
    // pass over the variant.
    EXPECT_EQ(open(room(100501, true), true), d) << "a re-synchronisation takes the plain dialog";
}

// Adds a multiplier table for one room type used locally and one used online, so both forms of the
// variant can be opened.
class MultipleStartDialog : public StartGameDialog {
  protected:
    void SetUp() override {
        StartGameDialog::SetUp();
        multiples["100501"] = MultipleModeVo{"100501", {2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, 1, 5};
        multiples["100502"] = multiples["100501"];
    }
};

// A local multiplier game begins by the player's own button and not by waiting, so the spinner and
// the exit button are hidden. The start note has to be sent before the dialog is taken away.
TEST_F(MultipleStartDialog, LocalRoomWaitsForItsStartButton) {
    auto p = probe({F::START_PLAY_GAME, F::UNSHOW_DIALOG});
    auto d = std::static_pointer_cast<StartGameMultipleModeMedaitor>(open(room(100501, true)));
    UdMultipleStartGame* v = d->multipleView();
    EXPECT_TRUE(v->startBt()->visible());
    EXPECT_FALSE(v->exitBt()->visible());
    EXPECT_FALSE(v->waitComp()->visible());
    EXPECT_EQ(v->startBt()->label(), S::timeModeStartPlayBt());
    EXPECT_EQ(v->rulesTitleTxt()->text(), S::timeModeStartRulesTitle());
    EXPECT_EQ(v->rulesTxt()->text(), S::lineBreaks(S::multipleRule()));
    const std::string& table = v->multipleTxt()->text();
    // These lines check both ends of the seven-value list (2 and 8) and the last of the four-value
    // list (4). A remaining brace would mean a mark was left unfilled.
    EXPECT_NE(table.find("2: +2"), std::string::npos) << table;
    EXPECT_NE(table.find("8: +8"), std::string::npos) << table;
    EXPECT_NE(table.find("5: +4"), std::string::npos) << table;
    EXPECT_EQ(table.find("{"), std::string::npos) << table;
    EXPECT_TRUE(p->seen.empty()) << "nothing starts before the button";
    v->startBt()->trigger();
    EXPECT_EQ(p->seen, (std::vector<std::string>{F::START_PLAY_GAME, F::UNSHOW_DIALOG}));
    EXPECT_FALSE(d->isShow());
}

TEST_F(MultipleStartDialog, OnlineRoomShowsExitAndSpinnerAndNoStartButton) {
    auto d = std::static_pointer_cast<StartGameMultipleModeMedaitor>(open(room(100502, false)));
    UdMultipleStartGame* v = d->multipleView();
    EXPECT_FALSE(v->startBt()->visible());
    EXPECT_TRUE(v->exitBt()->visible());
    EXPECT_TRUE(v->waitComp()->visible());
    auto p = probe({F::START_PLAY_GAME});
    // Called directly because the button is hidden. The handler has to check the room kind itself
    // and not rely on the button being out of reach.
    d->onStartBtClick();
    EXPECT_TRUE(p->seen.empty()) << "an online match starts by the server";
    // The phone of a mobile edition hides the banner under it; the PC does not.
    EXPECT_TRUE(errors.empty());
}

// Marks 1 to 7 take the first list, 8 to 11 the second, 12 and 13 the last two numbers: {val3} is
// 4, {val8} is 11 and {val13} is 30. Marks 12 and 13 are filled wherever they occur, but a list
// mark only once, so a second {val3} stays as it is. {br} becomes a line break.
TEST_F(MultipleStartDialog, MultiplierTextFillsEachMarkByItsRule) {
    const MultipleModeVo c{"100501", {2, 3, 4, 5, 6, 7, 8}, {11, 12, 13, 14}, 9, 30};
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"{val12} and {val12}", "9 and 9"},
        {"{val3} then {val3}", "4 then {val3}"},
        {"{val1}{br}{val8}..{val11} max {val13}", "2\n11..14 max 30"},
        {"{val10}{val1}{val13}{val13}", "1323030"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(StartGameMultipleModeMedaitor::multipleAddRuleText(k.text, c), k.expected) << k.text;
}

// The banner is hidden only when the edition is a mobile one and the device is no tablet. A pad or
// the PC edition leaves it alone.
TEST_F(MultipleStartDialog, PhonesOfTheMobileEditionsHideTheBanner) {
    struct Case {
        MatchDialogServices::Edition edition;
        bool pad;
        bool hides;
    };
    const Case cases[] = {{MatchDialogServices::Edition::Android, false, true},
                          {MatchDialogServices::Edition::Ios, false, true},
                          {MatchDialogServices::Edition::Android, true, false},
                          {MatchDialogServices::Edition::Pc, false, false}};
    for (const auto& c : cases) {
        // The existing dialogs were wired for the edition before. They are dropped and the
        // services made anew after edition and pad are set, so that the dialog opened next sees
        // this case's values.
        dropMatchDialogs();
        svc.reset();
        edition = c.edition;
        pad = c.pad;
        MatchDialogs::wire(services());
        auto p = probe({F::HIDE_BANNER_AD});
        open(room(100501, true));
        EXPECT_EQ(p->seen.size(), c.hides ? 1u : 0u);
        send(F::UNSHOW_ALL_DIALOG);
        facade().removeMediator("NoteProbe");
    }
}

class VsFriendCreateDialog : public MatchDialogEnv {
  protected:
    std::shared_ptr<StartGameVsFriendCreateMedaitor> open(const std::string& code, const std::string& id) {
        DialogUtils::showVsFriendStartGameDialog(StartGameVsFriendCreateMedaitor::Invite{code, id});
        return StartGameVsFriendCreateMedaitor::medaitor();
    }
};

// The entry code is handled as text throughout: "000007" has to keep its leading zeros in the room
// request, the label and the link, where it follows "?v" directly. The room type and bet come from
// the catalogue's friend room, not from the invitation.
TEST_F(VsFriendCreateDialog, TheInvitationCarriesTheOpenLinkFollowedByTheCode) {
    for (const std::string code : {"123456", "000007", "987650"}) {
        auto d = open(code, "req-" + code);
        ASSERT_TRUE(d && d->isShow());
        const EnterGameVo& vo = d->enterGameVo();
        EXPECT_FALSE(vo.isLocalGame);
        EXPECT_EQ(vo.roomType, 108003u);
        EXPECT_EQ(vo.gameType, 10);
        EXPECT_EQ(vo.betCoin, 25);
        EXPECT_EQ(vo.entryCode, code);
        EXPECT_EQ(d->vfRequestId(), "req-" + code);
        EXPECT_EQ(d->createView()->codeTxt()->text(), code);
        const std::string& text = d->createView()->shareTxt()->text();
        EXPECT_EQ(text, d->invitationText());
        EXPECT_NE(text.find("http://127.0.0.1:8080/Pool/open.jsp?v" + code), std::string::npos) << text;
        EXPECT_EQ(text.find("{val"), std::string::npos) << text;
        EXPECT_EQ(d->createView()->betCoinVal()->label()->text(), "25");
        send(F::UNSHOW_ALL_DIALOG);
    }
}

// Unlike the plain start dialog, which takes over the newer request, this one keeps its first
// invitation, because that code may already have been passed on.
TEST_F(VsFriendCreateDialog, ASecondOpeningWhileShownChangesNothing) {
    auto d = open("111111", "a");
    open("222222", "b");
    EXPECT_EQ(d->enterGameVo().entryCode, "111111");
    EXPECT_EQ(d->createView()->codeTxt()->text(), "111111");
}

// Android hands the text to the system's share function, while iOS and PC copy it. On PC a tap on
// the drawn button sends nothing and the copy is left to the native click, so that one action does
// not copy twice.
TEST_F(VsFriendCreateDialog, ShareAndInviteByEdition) {
    struct Case {
        MatchDialogServices::Edition edition;
        std::string label;
        const char* note;
        bool byTap;  // the PC edition shares inside the native click only
    };
    const Case cases[] = {
        {MatchDialogServices::Edition::Android, S::btShare(), F::START_ANDROID_SHARE, true},
        {MatchDialogServices::Edition::Ios, S::btCopy(), F::COPY_TEXT_TO_CLIPBOARD, true},
        {MatchDialogServices::Edition::Pc, S::btCopy(), F::COPY_TEXT_TO_CLIPBOARD, false},
    };
    for (const auto& c : cases) {
        dropMatchDialogs();
        svc.reset();
        edition = c.edition;
        MatchDialogs::wire(services());
        auto d = open("123456", "fb-request");
        EXPECT_EQ(common::Gpu2DUtils::registered(), 1u);
        EXPECT_EQ(d->createView()->shareBt()->label(), c.label);
        auto p = probe({F::START_ANDROID_SHARE, F::COPY_TEXT_TO_CLIPBOARD,
                        F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK});
        d->createView()->shareBt()->trigger();
        EXPECT_EQ(p->seen.size(), c.byTap ? 1u : 0u);
        // Stands for the native click. On the mobile editions it comes as a second share after the
        // tap, which is why the checks look at the last note.
        d->onShare();
        ASSERT_FALSE(p->seen.empty());
        EXPECT_EQ(p->seen.back(), c.note);
        if (std::string(c.note) == F::START_ANDROID_SHARE) {
            auto vo = std::any_cast<AndroidShareVo>(p->bodies.back());
            EXPECT_EQ(vo.title, S::androidShareTitleChalleng());
            EXPECT_EQ(vo.message, d->invitationText());
        } else {
            EXPECT_EQ(std::any_cast<std::string>(p->bodies.back()), d->invitationText());
        }
        // The Facebook invitation carries the request id given at opening and not the room's entry
        // code.
        d->createView()->sendBt()->trigger();
        EXPECT_EQ(p->seen.back(), F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK);
        EXPECT_EQ(std::any_cast<std::string>(p->bodies.back()), "fb-request");
        EXPECT_EQ(d->createView()->sendBt()->label(), S::btInvite());
        send(F::UNSHOW_ALL_DIALOG);
        EXPECT_EQ(common::Gpu2DUtils::registered(), 0u) << "the native click is taken off at closing";
        facade().removeMediator("NoteProbe");
    }
}

// As in the plain dialog, a connected exit waits for the server's close before returning to the
// lobby. Without a connection it returns at once, which brings the running count to 2, but here
// the dialog makes no disconnect call of its own.
TEST_F(VsFriendCreateDialog, ExitWaitsForTheServersCloseWhileConnected) {
    auto p = probe({F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
    connected = true;
    auto d = open("123456", "r");
    d->view()->exitBt()->trigger();
    EXPECT_EQ(countCalls("sendExitWaitRoom"), 1u);
    EXPECT_TRUE(p->seen.empty());
    send(F::SOCKET_DISCONNECT, true);
    EXPECT_EQ(p->seen.size(), 1u);
    send(F::UNSHOW_ALL_DIALOG);

    connected = false;
    open("123456", "r");
    d->view()->exitBt()->trigger();
    EXPECT_EQ(p->seen.size(), 2u);
    EXPECT_EQ(countCalls("socketDisconnect"), 0u) << "the return to the lobby drops the connection itself";
}

// With no friend room in the catalogue the dialog still opens and keeps the code, but the room
// type stays 0. Exactly one error is logged, so the gap is reported and not passed over in
// silence.
TEST_F(VsFriendCreateDialog, ACatalogueWithoutTheFriendRoomIsLogged) {
    vsFriendRoom.reset();
    auto d = open("123456", "r");
    EXPECT_EQ(d->enterGameVo().roomType, 0u);
    EXPECT_EQ(d->enterGameVo().entryCode, "123456");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no online vs-friend room"), std::string::npos);
}

}  // namespace
