/*
 * Opens the dialog for a match against a friend through DialogUtils, drives its controls or sends
 * it notifications, and compares what the probe recorded with the expected list. The probe keeps
 * names and bodies in parallel lists, so the fixture's helpers find a body by the index of its
 * name. The state read from the base fixture (login, edition, connected) must be set before the
 * action it influences. Tests that open the dialog once per case close it with UNSHOW_ALL_DIALOG
 * at the end of each pass, so that the next opening starts from a closed dialog.
 */
#include "MatchDialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/ChoiceVsFriendModeDialogMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/model/data/client/VsFriendStartVo.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

class ChoiceVsFriendDialog : public MatchDialogEnv {
  protected:
    void SetUp() override {
        MatchDialogEnv::SetUp();
        // The probe hears only these names, so an exact comparison of p->seen says nothing about
        // other notifications.
        p = probe({F::JOIN_VS_FRIEND_ROOM, F::CREATE_VS_FRIEND_ROOM, F::MOBILE_LOGIN, F::SHOW_TOP_TIPS,
                   F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM,
                   F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM});
    }
    // An empty request stands for an ordinary opening. The mediator comes from the same accessor
    // that input() uses, so a test calls open() before input().
    std::shared_ptr<ChoiceVsFriendModeDialogMediator> open(std::any request = {}) {
        DialogUtils::showVsFriendChoiceDialog(std::move(request));
        return ChoiceVsFriendModeDialogMediator::mediator();
    }
    platform::TextInput* input() {
        return ChoiceVsFriendModeDialogMediator::mediator()->view()->entryCodeTxt();
    }
    // Finds the i-th join, counting from 0. The && skips k++ for other names, so k counts joins
    // alone: with seen = {MOBILE_LOGIN, JOIN_VS_FRIEND_ROOM} and i = 0, j = 0 leaves k at 0 and j
    // = 1 matches, so bodies[1] is read. With no such join the result is "(none)", which can't
    // equal a digit code and so fails the comparison.
    std::string joinedCode(size_t i = 0) const {
        size_t k = 0;
        for (size_t j = 0; j < p->seen.size(); ++j)
            if (p->seen[j] == F::JOIN_VS_FRIEND_ROOM && k++ == i)
                return std::any_cast<VsFriendStartVo>(p->bodies[j]).entryCode;
        return "(none)";
    }
    std::string lastTips() const {
        // The test comes before the decrement, so the unsigned index reads size - 1 down to 0 and
        // an empty list skips the loop. Searching backwards gives the latest tips.
        for (size_t j = p->seen.size(); j-- > 0;)
            if (p->seen[j] == F::SHOW_TOP_TIPS) return std::any_cast<TopTipsVo>(p->bodies[j]).tipsTxt;
        return {};
    }
    std::shared_ptr<NoteProbe> p;
};

TEST_F(ChoiceVsFriendDialog, TheCodeTakesSixDigitsTypedOrPasted) {
    auto d = open();
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The code is text, not a number: "00112233" keeps its leading zeros and is cut to "001122".
    // Spaces in a pasted code are dropped, and full-width digits don't count as digits, so they
    // leave the field empty.
    const Case cases[] = {
        {"12ab34", "1234"}, {"1234567", "123456"}, {" 9 8 7 ", "987"}, {"１２３", ""}, {"00112233", "001122"},
    };
    for (const auto& c : cases) {
        input()->setText("");
        input()->insertText(c.typed);
        EXPECT_EQ(input()->text(), c.kept) << c.typed;
    }
    // Five digits are preset, the sixth is accepted and the seventh is refused; it neither
    // replaces the last digit nor shifts the code.
    input()->setText("12345");
    input()->insertText("6");
    input()->insertText("7");  // a seventh digit
    EXPECT_EQ(input()->text(), "123456");
    EXPECT_EQ(d->view()->joinBt()->label(), S::vfBtJoin());
    EXPECT_EQ(d->view()->createBt()->label(), S::vfBtCreate());
    EXPECT_EQ(d->view()->joinTxt()->text(), S::vfJoinTxt());
}

TEST_F(ChoiceVsFriendDialog, JoinNeedsSixDigitsAndTheEnterKeyJoinsToo) {
    auto d = open();
    input()->insertText("12345");
    d->view()->joinBt()->trigger();
    // A code of five digits must leave no trace: nothing is sent and no waiting state is entered,
    // so the sixth digit can still complete the same text.
    EXPECT_TRUE(p->seen.empty());
    EXPECT_FALSE(d->view()->diableJoinWait()->visible());
    EXPECT_FALSE(d->waitingToJoin());
    input()->insertText("6");
    input()->pressEnter();
    EXPECT_EQ(p->seen, std::vector<std::string>{F::JOIN_VS_FRIEND_ROOM});
    EXPECT_EQ(joinedCode(), "123456");
    EXPECT_TRUE(d->view()->diableJoinWait()->visible());
    EXPECT_FALSE(d->view()->diableCreateWait()->visible());
}

TEST_F(ChoiceVsFriendDialog, LoggedOutJoinsAfterTheLogInOrFailsOnItsCancel) {
    struct Case {
        MatchDialogServices::Edition edition;
        const char* answer;  // the log-in's outcome
        std::vector<std::string> after;
    };
    using E = MatchDialogServices::Edition;
    // Each list is the whole expected order, so on a failed or cancelled log-in the failure
    // notification must come before the tips.
    const Case cases[] = {
        {E::Android, F::LOGIN_SUCCESS, {F::MOBILE_LOGIN, F::JOIN_VS_FRIEND_ROOM}},
        {E::Android,
         F::LOGIN_CANCEL,
         {F::MOBILE_LOGIN, F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM, F::SHOW_TOP_TIPS}},
        {E::Ios, F::LOGIN_FAIL, {F::MOBILE_LOGIN, F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM, F::SHOW_TOP_TIPS}},
        // The PC edition asks the lobby at once, logged in or not.
        {E::Pc, nullptr, {F::JOIN_VS_FRIEND_ROOM}},
    };
    login = false;
    for (const auto& c : cases) {
        edition = c.edition;
        auto d = open();
        // Emptied after the opening, so that only what the join button sets off is compared.
        p->seen.clear();
        p->bodies.clear();
        input()->insertText("654321");
        d->view()->joinBt()->trigger();
        // A null answer means that no log-in is expected and none is simulated.
        if (c.answer) send(c.answer);
        EXPECT_EQ(p->seen, c.after) << (c.answer ? c.answer : "no log-in");
        if (p->seen.back() == F::SHOW_TOP_TIPS) {
            EXPECT_EQ(lastTips(), S::vfJoinFailTips());
            EXPECT_FALSE(d->view()->diableJoinWait()->visible());
        } else {
            EXPECT_EQ(joinedCode(), "654321");
        }
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(ChoiceVsFriendDialog, CreateIsFreeAndWaitsForTheLogInWhenLoggedOut) {
    for (bool loggedIn : {true, false}) {
        login = loggedIn;
        edition = MatchDialogServices::Edition::Android;
        auto d = open();
        p->seen.clear();
        p->bodies.clear();
        d->view()->createBt()->trigger();
        // The wait cover shows as soon as the button is pressed, also when the log-in is still
        // outstanding.
        EXPECT_TRUE(d->view()->diableCreateWait()->visible());
        if (!loggedIn) {
            // The creation is held back while the log-in is open; LOGIN_SUCCESS releases it. After
            // that both passes end in the same last notification, which is why back() serves them
            // both.
            EXPECT_EQ(p->seen, std::vector<std::string>{F::MOBILE_LOGIN});
            send(F::LOGIN_SUCCESS);
        }
        ASSERT_EQ(p->seen.back(), F::CREATE_VS_FRIEND_ROOM);
        auto vo = std::any_cast<VsFriendStartVo>(p->bodies.back());
        EXPECT_FALSE(vo.useDiamonds);
        EXPECT_EQ(vo.payDiamonds, 0);
        EXPECT_TRUE(vo.entryCode.empty());
        send(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM);
        EXPECT_FALSE(d->view()->diableCreateWait()->visible());
        EXPECT_EQ(lastTips(), S::vfCreateFailTips());
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(ChoiceVsFriendDialog, TheOpeningRequestActsAtOnce) {
    struct Case {
        const char* what;
        std::any request;
        std::vector<std::string> sent;
        const char* code;
        bool error;
    };
    // A code in the request must be six digits as it stands: "2468" and "24681x" are reported and
    // leave the field empty, without being filtered like typed text. The type counts too, so a
    // plain string is an error though its digits would do, while an empty request is not. A
    // request with useDiamonds set still creates with it unset.
    const Case cases[] = {
        {"a link's code", VsFriendStartVo(false, 0, "246810"), {F::JOIN_VS_FRIEND_ROOM}, "246810", false},
        {"a paid retry creates free", VsFriendStartVo(true, 20), {F::CREATE_VS_FRIEND_ROOM}, "", false},
        {"a short code", VsFriendStartVo(false, 0, "2468"), {}, "", true},
        {"letters", VsFriendStartVo(false, 0, "24681x"), {}, "", true},
        {"none", std::any{}, {}, "", false},
        {"another record", std::string("246810"), {}, "", true},
    };
    for (const auto& c : cases) {
        p->seen.clear();
        p->bodies.clear();
        errors.clear();
        // An error may show up in errors or as growth of the debug text, so the length is taken
        // before the opening that may report it.
        const size_t logged = billiard::DebugMediator::debugTxt().size();
        auto d = open(c.request);
        EXPECT_EQ(p->seen, c.sent) << c.what;
        EXPECT_EQ(input()->text(), c.code) << c.what;
        if (!c.sent.empty() && c.sent[0] == F::CREATE_VS_FRIEND_ROOM) {
            EXPECT_FALSE(std::any_cast<VsFriendStartVo>(p->bodies[0]).useDiamonds) << c.what;
        }
        const bool anyError = !errors.empty() || billiard::DebugMediator::debugTxt().size() > logged;
        EXPECT_EQ(anyError, c.error) << c.what;
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(ChoiceVsFriendDialog, ACodeTypedAfterACreateRequestIsJoinedAsTyped) {
    // This request starts a creation and carries no code. Once it has failed, the join has to take
    // the typed code and not the stored request.
    auto d = open(VsFriendStartVo());
    send(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM);
    p->seen.clear();
    p->bodies.clear();
    input()->insertText("135791");
    d->view()->joinBt()->trigger();
    EXPECT_EQ(joinedCode(), "135791");
}

TEST_F(ChoiceVsFriendDialog, ExitDuringACreationWaitsForTheServersClose) {
    connected = true;
    auto d = open();
    d->view()->createBt()->trigger();
    // Dropping the calls made by the creation lets the comparison below show the exit's own call
    // alone.
    calls.clear();
    d->view()->exitBt()->trigger();
    EXPECT_TRUE(d->isShow());
    EXPECT_EQ(calls, std::vector<std::string>{"sendExitWaitRoom"});
    EXPECT_EQ(p->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 0u);
    // The return to the lobby hangs on the disconnect: zero before it, exactly one after it.
    send(F::SOCKET_DISCONNECT, true);
    EXPECT_EQ(p->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
}

TEST_F(ChoiceVsFriendDialog, ExitTable) {
    struct Case {
        const char* what;
        bool creating, connected;
        const char* how;
        bool stays;
        std::vector<std::string> calls;
        size_t lobby;
    };
    // Only a creation on a live connection keeps the dialog open, as it asks to leave the room and
    // waits. Without a connection there is nothing to wait for, so the socket is dropped, the
    // dialog closes and the lobby is asked for once.
    const Case cases[] = {
        {"idle, close button", false, true, "button", false, {}, 0},
        {"idle, back key", false, true, "back", false, {}, 0},
        {"joining, background", false, true, "deactivate", false, {}, 0},
        {"creating, not connected", true, false, "button", false, {"socketDisconnect"}, 1},
        {"creating, back key", true, true, "back", true, {"sendExitWaitRoom"}, 0},
        {"creating, background", true, true, "deactivate", true, {"sendExitWaitRoom"}, 0},
    };
    for (const auto& c : cases) {
        connected = c.connected;
        auto d = open();
        if (c.creating) {
            d->view()->createBt()->trigger();
        } else {
            // Each row that isn't creating, the idle ones included, presses join with a full code
            // before it exits.
            input()->insertText("111222");
            d->view()->joinBt()->trigger();
        }
        calls.clear();
        // Names alone are emptied here, so they no longer line up with the bodies; the checks
        // below use only countOf.
        p->seen.clear();
        if (std::string(c.how) == "button") {
            d->view()->exitBt()->trigger();
        } else if (std::string(c.how) == "back") {
            send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
        } else {
            send(F::APP_DEACTIVATE);
        }
        EXPECT_EQ(d->isShow(), c.stays) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(p->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), c.lobby) << c.what;
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(ChoiceVsFriendDialog, TheOpenedRoomReplacesItWithTheCreatorsDialog) {
    auto d = open();
    d->view()->createBt()->trigger();
    send(F::SUCCESS_OF_ENTER_ONLINE_ROOM);  // the replay answer carries no room
    EXPECT_TRUE(d->isShow());
    send(F::SUCCESS_OF_ENTER_ONLINE_ROOM, std::string("not a room answer"));
    EXPECT_TRUE(d->isShow());
    // The single error belongs to the body of the wrong type; the answer without a body before it
    // is passed over silently.
    EXPECT_EQ(errors.size(), 1u);
    send(F::SUCCESS_OF_ENTER_ONLINE_ROOM, MatchDialogServices::RoomAnswer{"314159", "req-9"});
    EXPECT_FALSE(d->isShow());
    EXPECT_EQ(calls.back(), "showVsFriendStartGameDialog 314159 req-9");
}

TEST_F(ChoiceVsFriendDialog, NotificationsWhileClosedAreIgnored) {
    auto d = open();
    d->view()->createBt()->trigger();
    // Closes the dialog with its creation still outstanding, so the log-in and the room answer
    // below arrive late and must start nothing.
    send(F::UNSHOW_ALL_DIALOG);
    p->seen.clear();
    send(F::LOGIN_SUCCESS);
    send(F::SUCCESS_OF_ENTER_ONLINE_ROOM, MatchDialogServices::RoomAnswer{"314159", "req-9"});
    EXPECT_TRUE(p->seen.empty());
    EXPECT_EQ(countCalls("showVsFriendStartGameDialog"), 0u);
}

}  // namespace
