/*
 * Drives the message dialog and the top notice from outside and checks what their views show.
 * Dialogs are opened with DialogUtils::showSystemInfo and closed by triggering buttons or sending
 * facade notes, while a probe records in order the notes that come out. The advance calls move
 * time on by milliseconds, so countdowns and slides are checked at exact moments. A closed dialog
 * keeps its mediator, which the next opening uses again, until the facade itself is cleared.
 */
#include <functional>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/TopTipsVo.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {
class MessageDialog : public DialogEnv {
  protected:
    // Looked up anew for each use instead of being stored: after the facade is cleared this gives
    // null, and a later opening gives another instance.
    std::shared_ptr<SystemInfoDialogMedaitor> dlg() { return SystemInfoDialogMedaitor::mediator(); }
};
}  // namespace

TEST_F(MessageDialog, ButtonRowTable) {
    struct Case {
        bool canClose, ok;
        const char* third;
        bool exitBt, okBt, exit0, exit1;
    };
    // The title close button and exit1Bt follow canClose alone. The third button needs canClose,
    // ok and a label together: {true, false, "Shop"} and {false, true, "Shop"} both leave it
    // hidden.
    const Case cases[] = {
        {false, false, "", false, false, false, false},   {false, true, "", false, true, false, false},
        {true, false, "", true, false, false, true},      {true, false, "Shop", true, false, false, true},
        {true, true, "", true, true, false, true},        {true, true, "Shop", true, true, true, true},
        {false, true, "Shop", false, true, false, false},
    };
    for (const auto& c : cases) {
        NoteVo n;
        n.note3BtTxt = c.third;
        DialogUtils::showSystemInfo("text", c.canClose, c.ok, std::nullopt, false, std::nullopt, std::nullopt,
                                    n);
        auto* v = dlg()->view();
        EXPECT_EQ(v->exitBt()->visible(), c.exitBt);
        EXPECT_EQ(v->okBt()->visible(), c.ok);
        EXPECT_EQ(v->exit0Bt()->visible(), c.exit0);
        EXPECT_EQ(v->exit1Bt()->visible(), c.exit1);
        // Closed before the next row, because a show on a dialog that is still open changes its
        // buttons but not its text.
        send(F::UNSHOW_ALL_DIALOG);
    }
    // The third button takes its label from the note record, while the other two are separate
    // arguments: "Later" ends up on exit1Bt and "Go" on okBt.
    NoteVo third("OK_NOTE", {}, "CLOSE_NOTE");
    third.note3Str = "THIRD_NOTE";
    third.note3BtTxt = "Shop";
    DialogUtils::showSystemInfo("text", true, true, std::string("T"), false, std::string("Later"),
                                std::string("Go"), third);
    EXPECT_EQ(dlg()->view()->exit0Bt()->label(), "Shop");
    EXPECT_EQ(dlg()->view()->exit1Bt()->label(), "Later");
    EXPECT_EQ(dlg()->view()->okBt()->label(), "Go");
    EXPECT_EQ(dlg()->view()->titleLabel()->text(), "T");
    // Shown again without closing first: labels and title left out of this call must fall back to
    // the defaults and not keep "Later", "Go" and "T".
    DialogUtils::showSystemInfo("text", true, true);
    EXPECT_EQ(dlg()->view()->okBt()->label(), S::btOk());
    EXPECT_EQ(dlg()->view()->exit1Bt()->label(), S::btClose());
    EXPECT_EQ(dlg()->view()->titleLabel()->text(), S::dialogInfoTitle());
}

TEST_F(MessageDialog, CloseTable) {
    struct Case {
        const char* way;
        bool onlyClose;
        bool withThird;
        const char* sent;  // empty: nothing
    };
    // onlyClose silences the title button exitBt alone; exit1Bt and the back key send the close
    // note N2 with or without it. exit0Bt sends the third note N3, and falls back to N2 when the
    // record has no third note.
    const Case cases[] = {
        {"exitBt", false, true, "N2"},
        {"exitBt", true, true, ""},
        {"exit1Bt", false, true, "N2"},
        {"exit1Bt", true, true, "N2"},
        {"exit0Bt", false, true, "N3"},
        {"exit0Bt", true, true, "N3"},
        {"exit0Bt", false, false, "N2"},
        {"KEY_DOWN_ANDROID_BACK", false, true, "N2"},
        {"KEY_DOWN_ANDROID_BACK", true, true, "N2"},
    };
    for (const auto& c : cases) {
        // N1 is the OK note and no row expects it, but the probe listens for it too, so that a
        // close path sending the wrong note is caught.
        auto p = probe({"N1", "N2", "N3"});
        NoteVo n("N1", {}, "N2");
        if (c.withThird) {
            n.note3Str = "N3";
            n.note3BtTxt = "Third";
        }
        DialogUtils::showSystemInfo("text", true, true, std::nullopt, false, std::nullopt, std::nullopt, n,
                                    false, c.onlyClose);
        if (std::string(c.way) == "KEY_DOWN_ANDROID_BACK") {
            send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
        } else if (std::string(c.way) == "exitBt") {
            dlg()->view()->exitBt()->trigger();
        } else if (std::string(c.way) == "exit0Bt") {
            dlg()->view()->exit0Bt()->trigger();
        } else {
            dlg()->view()->exit1Bt()->trigger();
        }
        // An empty sent string stands for an empty list, not for a list with one empty entry.
        EXPECT_EQ(p->seen, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{})
            << c.way << c.onlyClose;
        EXPECT_FALSE(dlg()->isShow());
        // Every row makes its own probe, so the old one is taken off before the next is added.
        facade().removeMediator("NoteProbe");
    }
}

TEST_F(MessageDialog, WaitMessageClosesOnTheBackKey) {
    auto p = probe({"N2"});
    // Neither closing nor OK is offered here, yet the back key must still close the waiting dialog
    // and send its close note.
    DialogUtils::showSystemInfo("wait", false, false, std::nullopt, true, std::nullopt, std::nullopt,
                                NoteVo("", {}, "N2"));
    EXPECT_TRUE(dlg()->view()->waitComp()->visible());
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_EQ(p->seen, std::vector<std::string>{"N2"});
    EXPECT_EQ(main->dialogCount(), 0);
}

TEST_F(MessageDialog, OkLocksTheDialogAndOkCloseSendsThenCloses) {
    // UNSHOW_DIALOG is watched as well, so the list shows whether OK asked for a close and whether
    // that came after N1.
    auto p = probe({"N1", "N2", F::UNSHOW_DIALOG});
    DialogUtils::showSystemInfo("buy?", true, true, std::nullopt, false, std::nullopt, std::nullopt,
                                NoteVo("N1", 5, "N2"));
    // The first press sends N1 with the body 5 and locks the dialog. The second press, the close
    // button and the back key must then have no effect, so seen keeps a single entry.
    dlg()->view()->okBt()->trigger();
    dlg()->view()->okBt()->trigger();
    dlg()->view()->exit1Bt()->trigger();
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_EQ(p->seen, std::vector<std::string>{"N1"});
    EXPECT_EQ(std::any_cast<int>(p->bodies[0]), 5);
    EXPECT_TRUE(dlg()->isShow());
    EXPECT_TRUE(dlg()->view()->waitComp()->visible());
    // The lock holds back the user's input, not a close requested by code.
    DialogUtils::unShowSystemInfo();
    EXPECT_FALSE(dlg()->isShow());

    // The probe watches UNSHOW_DIALOG too, so anything the close above recorded is dropped before
    // the second half.
    p->seen.clear();
    // With true after the note record, OK sends N1 and then closes by itself instead of staying
    // locked.
    DialogUtils::showSystemInfo("go", true, true, std::nullopt, false, std::nullopt, std::nullopt,
                                NoteVo("N1"), true);
    dlg()->view()->okBt()->trigger();
    EXPECT_EQ(p->seen, (std::vector<std::string>{"N1", F::UNSHOW_DIALOG}));
    EXPECT_EQ(main->dialogCount(), 0);
}

TEST_F(MessageDialog, CountdownFillsTheTextAndStopsOnEveryClose) {
    // The last argument is the countdown in seconds: 65 is written as 0:01:05 in place of {val}.
    DialogUtils::showSystemInfo("Back in {val}", true, true, std::nullopt, false, std::nullopt, std::nullopt,
                                std::nullopt, false, false, 65);
    EXPECT_EQ(dlg()->shownText(), "Back in 0:01:05");
    advance(1000);
    EXPECT_EQ(dlg()->shownText(), "Back in 0:01:04");
    send(F::UNSHOW_ALL_DIALOG);
    EXPECT_FALSE(dlg()->timerRunning());  // closed without unShowNow: still stopped
    // Re-opening runs one countdown, not two.
    DialogUtils::showSystemInfo("Back in {val}", true, true, std::nullopt, false, std::nullopt, std::nullopt,
                                std::nullopt, false, false, 3);
    advance(1000);
    EXPECT_EQ(dlg()->shownText(), "Back in 0:00:02");
    advance(2000);
    EXPECT_EQ(dlg()->shownText(), "Back in 0:00:00");
    EXPECT_FALSE(dlg()->timerRunning());
    EXPECT_TRUE(dlg()->isShow());  // the countdown closes nothing
    // Time past zero must not push the value below 0:00:00.
    advance(3000);
    EXPECT_EQ(dlg()->shownText(), "Back in 0:00:00");
}

TEST_F(MessageDialog, EveryWayOfClosingStopsTheCountdown) {
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"title close", [this] { dlg()->view()->exitBt()->trigger(); }},
        {"UNSHOW_DIALOG", [] { DialogUtils::unShowSystemInfo(); }},
        {"back key", [] { send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>()); }},
        {"close all", [] { send(F::UNSHOW_ALL_DIALOG); }},
    };
    for (const auto& [how, close] : closes) {
        DialogUtils::showSystemInfo("Back in {val}", true, true, std::nullopt, false, std::nullopt,
                                    std::nullopt, std::nullopt, false, false, 30);
        // Without this check a countdown that never started would pass the test, since it would
        // not be running after the close either.
        ASSERT_TRUE(dlg()->timerRunning()) << how;
        close();
        advance(1000);
        EXPECT_EQ(main->dialogCount(), 0) << how;
        EXPECT_FALSE(dlg()->timerRunning()) << how;
    }
}

// The dialog is kept by the game's facade: a new start-up (a cleared facade and a new main
// mediator) drops it with its countdown, and the next opening makes a new one.
TEST_F(MessageDialog, AClearedFacadeDropsTheDialogAndItsCountdown) {
    DialogUtils::showSystemInfo("Back in {val}", true, true, std::nullopt, false, std::nullopt, std::nullopt,
                                std::nullopt, false, false, 30);
    // Held weakly, because a shared pointer here would keep the mediator alive and expired() could
    // not become true.
    std::weak_ptr<SystemInfoDialogMedaitor> first = dlg();
    ASSERT_TRUE(first.lock() && first.lock()->timerRunning());
    // Counted while the countdown runs, so its end must show as exactly one timer less.
    const size_t timersBefore = common::TimerUtils::liveCount();
    // Clearing makes the lookup give null, but the old main mediator still holds the open dialog;
    // the object dies once that is replaced too.
    facade().clear();
    EXPECT_EQ(dlg(), nullptr);
    mainAtLoading();  // the old main mediator let go of its open dialogs
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(common::TimerUtils::liveCount(), timersBefore - 1);

    DialogUtils::showSystemInfo("Again", true, true);
    ASSERT_NE(dlg(), nullptr);
    EXPECT_EQ(dlg()->shownText(), "Again");
}

TEST_F(MessageDialog, SecondShowWhileOpenKeepsTheOldText) {
    DialogUtils::showSystemInfo("first", true, true);
    // The text and the dialog count stay as they were, but the buttons follow the second call: its
    // canClose is false, so the title close button disappears.
    DialogUtils::showSystemInfo("second", false, true, std::string("New"));
    EXPECT_EQ(dlg()->shownText(), "first");
    EXPECT_FALSE(dlg()->view()->exitBt()->visible());
    EXPECT_EQ(main->dialogCount(), 1);
}

namespace {
class TopNotice : public DialogEnv {
  protected:
    TopTips& tips() { return main->topTips(); }
    void show(const std::string& t) { send(F::SHOW_TOP_TIPS, TopTipsVo(t)); }
};
}  // namespace

TEST_F(TopNotice, SlidesInStaysAndSlidesOut) {
    // The notice starts just above the edge at -H and takes 1000 ms to reach 0, which puts it at
    // -H / 2 after 500 ms.
    show("one");
    const float H = tips().noticeHeight();
    EXPECT_FLOAT_EQ(tips().y(), -H);
    EXPECT_TRUE(tips().contentAttached());
    advance(500);
    EXPECT_NEAR(tips().y(), -H / 2, 1);  // constant speed
    advance(500);
    EXPECT_FLOAT_EQ(tips().y(), 0);
    advance(4000);
    EXPECT_FLOAT_EQ(tips().y(), 0);  // 4 s stay
    advance(400);
    EXPECT_LT(tips().y(), 0);
    advance(420);  // a chained tween starts with the next frame
    EXPECT_FLOAT_EQ(tips().y(), -H);
    EXPECT_FALSE(tips().contentAttached());
    // A body that is not a TopTipsVo is ignored and must not bring the notice back.
    send(F::SHOW_TOP_TIPS, std::string("not a record"));
    EXPECT_FALSE(tips().contentAttached());
}

TEST_F(TopNotice, NewTextsReplaceAndRestartTheStay) {
    struct Case {
        int gapMs;
        int leavesAtMs;  // after the first record
    };
    // A record at 500 ms, during the slide-in, changes the text but not the leaving time: 1000 +
    // 4000 = 5000. One at 2000 ms, when the notice is already down, gives it another full 5000 ms,
    // so it leaves at 7000.
    for (const Case c : {Case{500, 5000}, Case{2000, 7000}}) {
        show("one");
        advance(c.gapMs);
        show("two");
        EXPECT_EQ(tips().label()->text(), "two");
        // Stops 20 ms before the leaving time; the 60 ms after that end 40 ms past it, which
        // leaves room for the frame a chained tween waits.
        advance(c.leavesAtMs - c.gapMs - 20);
        EXPECT_FLOAT_EQ(tips().y(), 0) << c.gapMs;
        advance(60);
        EXPECT_LT(tips().y(), 0) << c.gapMs;
        advance(1000);
        EXPECT_FALSE(tips().contentAttached());
    }
    // A record during the slide-out brings the notice back down from where it is.
    show("one");
    // 5400 ms is 400 ms into the slide-out, so the notice is partly up.
    advance(5400);
    float y = tips().y();
    EXPECT_LT(y, 0);
    show("back");
    // A restart from the top would put y at about -H, below the saved value, so a greater y shows
    // that it turned round in place.
    advance(20);
    EXPECT_GT(tips().y(), y);
    advance(1000);
    EXPECT_FLOAT_EQ(tips().y(), 0);
}
