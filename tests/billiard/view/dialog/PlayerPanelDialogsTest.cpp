/*
 * Tests the log-in choice, the quick chat and the two player detail dialogs on a display stage.
 * The fixture wires them with services that record calls or answer from its own fields, so a test
 * sets a field, opens a dialog through DialogUtils, then presses controls or sends notes. A detail
 * request is only noted in asked, and the test sends the answer itself; the id "1" is the
 * exception and is answered at once. Several tests close and reopen a dialog, which also checks
 * what is cleared and what is kept between openings.
 */
#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/model/data/server/UserDetailVo.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/ChatDialogMedaitor.h"
#include "billiard/view/dialog/ChoiceLoginDialogMedaitor.h"
#include "billiard/view/dialog/PlayerPanelDialogs.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/dialog/UserDetailMyDialogMediator.h"
#include "billiard/view/dialog/UserDetailOtherDialogMediator.h"
#include "platform/display/Stage.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Builds a player with fixed amounts that the tests compare as formatted text, such as 3200 shown
// as "3,200". The three aimTools values differ, so that labels in the wrong order would be
// noticed.
UserInfoVoPtr user(const std::string& id, const std::string& name) {
    auto u = std::make_shared<UserInfoVo>();
    u->userId = id;
    u->username = name;
    u->coin = 3200;
    u->diamond = 12;
    u->heart = 3;
    u->exp = 40;
    u->aimTools = {2, 5, 9};
    return u;
}

// Builds a statistics answer whose numbers differ for all time, week and month, so a label filled
// from the wrong period fails. Its 88000 coins differ from the 3200 in user(), which tells the two
// sources apart.
std::shared_ptr<UserDetailVo> detail(const std::string& id) {
    auto d = std::make_shared<UserDetailVo>();
    d->userId = id;
    d->coin = 88000;
    d->winCount = 10, d->lostCount = 30, d->winCoins = 12000, d->lostCoins = 3000;
    d->weekWinCount = 2, d->weekLostCount = 1, d->weekWinCoins = 400, d->weekLostCoins = 100;
    d->monthWinCount = 1, d->monthLostCount = 7, d->monthWinCoins = 2500, d->monthLostCoins = 1200;
    return d;
}

// The dialogs wired with recording services on the main mediator's stage.
class PlayerPanelDialogsTest : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        stage = std::make_shared<platform::Stage>(1280, 720);
        // The main view has to hang on the stage, since tap() sends its touches through the stage
        // and not to the control itself.
        stage->addChild(main->view());
        PlayerPanelDialogs::Services s;
        s.detail = std::make_shared<UserDetailServices>();
        // Notes the request. For the id "1" the answer goes out inside this call, before the
        // opener returns, and carries a copy of computerDetail.
        s.detail->getUserDetail = [this](const std::string& id) {
            asked.push_back(id);
            if (id == "1") send(F::GET_USER_DETAIL_SUCCESS, std::make_shared<UserDetailVo>(computerDetail));
        };
        // Reads the field on each call, so a test may replace self after the services have been
        // wired.
        s.detail->self = [this] { return self; };
        s.detail->supportLogin = [this] { return socialSupported; };
        s.detail->checkMerge = [this] { ++mergeChecks; };
        s.detail->showMergeDialog = [this] { ++mergeDialogs; };
        s.detail->isMaxHeart = [this] { return maxHeart; };
        s.detail->heartRecoverLeftMs = [this] { return heartLeftMs; };
        s.detail->showTopTips = [this](const std::string& t) { tips.push_back(t); };
        s.choiceLogin = std::make_shared<ChoiceLoginDialogMedaitor::Services>();
        // Both storing services write "key=value" text into one list, so a test can compare
        // exactly what was stored, or that nothing was.
        s.choiceLogin->saveLoginTipsOnStart = [this] { saved.push_back("LOGIN_TIPS_ON_START=true"); };
        s.choiceLogin->saveChioceLoginType = [this](bool v) {
            saved.push_back(std::string("_CN_CHIOCE_LOGIN_TYPE=") + (v ? "true" : "false"));
        };
        s.choiceLogin->isPc = [this] { return pc; };
        s.sendChat = [this](int n) { chats.push_back(n); };
        PlayerPanelDialogs::wire(s);
        // Setting the id after wiring is early enough, because the service reads computerDetail
        // only when asked. The counts keep their defaults, which the computer test expects to show
        // as "0/0".
        computerDetail.userId = "1";
    }
    void TearDown() override {
        // The main view is taken off the stage before the base fixture is torn down, so the stage
        // no longer holds it by then.
        stage->removeChildren();
        DialogEnv::TearDown();
    }
    // Presses and releases at the centre of the control. The layout is validated first, because
    // bounds read before a pending layout could miss the control: a row at x 100 with width 40 is
    // touched at 120.
    void tap(platform::DisplayObject* o) {
        platform::UIControl::validateTree(*stage);
        auto b = o->getBounds(nullptr);
        stage->touchBegan(1, b.x + b.width / 2, b.y + b.height / 2);
        stage->touchEnded(1, b.x + b.width / 2, b.y + b.height / 2);
    }

    std::shared_ptr<platform::Stage> stage;
    std::vector<std::string> asked, tips, saved;
    std::vector<int> chats;
    UserInfoVoPtr self = user("7", "Guest 7");
    UserDetailVo computerDetail;
    bool socialSupported = true, maxHeart = false, pc = false;
    // 125400 ms are 2 minutes and 5.4 seconds, shown as "2:05" because the fraction is dropped.
    int64_t heartLeftMs = 125400;
    int mergeChecks = 0, mergeDialogs = 0;
};

// ------------------------------------------------------------------ choose-log-in

TEST_F(PlayerPanelDialogsTest, ChoosingAButtonStoresTheCheckBoxByPositionThenClosesThenSends) {
    auto room = std::make_shared<RoomVo>();
    room->roomType = "100101";
    enum Button { Facebook, Weibo, QQ, Guest, Close, Back };
    // Each row is one opening and one button. Position 1 stores a value only when the box is
    // ticked, while position 2 stores true or false either way. Guest sends ENTER_GAME_BY_TYPE in
    // the row with a room and no note of its own in the rows without one.
    const struct {
        int position;
        bool check;
        bool ticked;
        Button button;
        bool withRoom;
        std::vector<std::string> saved;
        std::vector<std::string> notes;  // after the dialog's own closing
    } cases[] = {
        {1, true, true, Facebook, false, {"LOGIN_TIPS_ON_START=true"}, {F::M_FACEBOOK_LOGIN}},
        {1, true, false, QQ, false, {}, {F::START_QQ_LOGIN}},
        {1, true, true, Guest, false, {"LOGIN_TIPS_ON_START=true"}, {}},
        // The close button and the back key store nothing, ticked or not.
        {1, true, true, Close, false, {}, {}},
        {1, true, true, Back, false, {}, {}},
        {2, true, false, Facebook, true, {"_CN_CHIOCE_LOGIN_TYPE=false"}, {F::M_FACEBOOK_LOGIN}},
        {2, true, true, Guest, true, {"_CN_CHIOCE_LOGIN_TYPE=true"}, {F::ENTER_GAME_BY_TYPE}},
        {2, true, true, Weibo, true, {"_CN_CHIOCE_LOGIN_TYPE=true"}, {F::START_WEIBO_LOGIN}},
        {2, true, true, Close, true, {}, {}},
        // Positions without the box store nothing even when it was ticked behind the scenes.
        {3, false, true, QQ, false, {}, {F::START_QQ_LOGIN}},
        {0, false, true, Guest, false, {}, {}},
    };
    for (const auto& c : cases) {
        // The stored values are cleared and a new probe is made for every case, so the exact
        // comparisons below see this case alone. The probe is removed again at the end of the
        // round.
        saved.clear();
        auto notes = probe({F::CHOICE_LOGIN_CANCEL, F::UNSHOW_DIALOG, F::M_FACEBOOK_LOGIN,
                            F::START_WEIBO_LOGIN, F::START_QQ_LOGIN, F::ENTER_GAME_BY_TYPE});
        DialogUtils::showChoiceLoginDialog(c.withRoom ? std::any(room) : std::any(), c.position, c.check);
        auto d = ChoiceLoginDialogMedaitor::mediator();
        ASSERT_TRUE(d && d->isShow()) << c.position;
        EXPECT_FALSE(d->view()->check()->isSelected()) << "cleared on every show";
        EXPECT_EQ(d->view()->check()->visible(), c.check);
        // Set directly and after opening, since each show clears the box. This also ticks a hidden
        // box, which the rows for positions 3 and 0 depend on.
        d->view()->check()->setSelected(c.ticked);
        switch (c.button) {
            case Facebook:
                d->view()->facebookBt()->trigger();
                break;
            case Weibo:
                d->view()->weiboBt()->trigger();
                break;
            case QQ:
                d->view()->qqBt()->trigger();
                break;
            case Guest:
                d->view()->guestBt()->trigger();
                break;
            case Close:
                d->view()->exitBt()->trigger();
                break;
            case Back:
                send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
                break;
        }
        EXPECT_FALSE(d->isShow()) << c.position << " " << c.button;
        EXPECT_EQ(saved, c.saved) << c.position << " " << c.button;
        // The two closing notes come first for every button, so the dialog is already gone when
        // the log-in or the game is requested.
        std::vector<std::string> expected{F::CHOICE_LOGIN_CANCEL, F::UNSHOW_DIALOG};
        expected.insert(expected.end(), c.notes.begin(), c.notes.end());
        EXPECT_EQ(notes->seen, expected) << c.position << " " << c.button;
        // Without a note of its own the last body belongs to the closing, so it is skipped. The
        // pointer form of any_cast gives null on a wrong type; without a room the body must still
        // be a RoomVoPtr that holds null, not an empty std::any.
        if (!c.notes.empty()) {
            const auto* body = std::any_cast<RoomVoPtr>(&notes->bodies.back());
            ASSERT_NE(body, nullptr) << "the room or null travels with the choice";
            EXPECT_EQ(*body, c.withRoom ? room : nullptr);
        }
        facade().removeMediator("NoteProbe");
    }
}

TEST_F(PlayerPanelDialogsTest, ThePcEditionOffersNoWeibo) {
    for (bool isPc : {true, false}) {
        // SetUp has already wired the dialogs. The hooks and whatever is registered under these
        // names are dropped, so that each round gets a new dialog built with its own isPc answer.
        PlayerPanelDialogs::unwire();
        for (const char* name : {UserDetailOtherDialogMediator::NAME, UserDetailMyDialogMediator::NAME,
                                 ChoiceLoginDialogMedaitor::NAME, ChatDialogMedaitor::NAME})
            facade().forget(name);
        pc = isPc;
        // Only the log-in services are filled in, which is enough because this test opens no other
        // dialog.
        PlayerPanelDialogs::Services s;
        s.choiceLogin = std::make_shared<ChoiceLoginDialogMedaitor::Services>();
        s.choiceLogin->isPc = [this] { return pc; };
        PlayerPanelDialogs::wire(s);
        DialogUtils::showChoiceLoginDialog(std::any(), 0, false);
        auto d = ChoiceLoginDialogMedaitor::mediator();
        ASSERT_TRUE(d);
        // Item 1 is taken out of its parent on the PC edition, not just hidden. Items 0 and 2 stay
        // in place on both.
        EXPECT_EQ(d->view()->buttonItem(1)->parent() != nullptr, !isPc);
        EXPECT_NE(d->view()->buttonItem(0)->parent(), nullptr);
        EXPECT_NE(d->view()->buttonItem(2)->parent(), nullptr);
        EXPECT_EQ(d->view()->facebookBt()->label(), S::userTypeFacebook());
        EXPECT_EQ(d->view()->guestBt()->label(), S::dialogLoginUGT());
        EXPECT_EQ(d->view()->check()->label(), S::chkDAMA());
        d->unShowNow();
    }
}

TEST_F(PlayerPanelDialogsTest, TheMainMediatorsRequestOpensAtItsPositionWithoutTheBox) {
    send(F::SHOW_MOBILE_LOGIN_DIALOG, 2);
    auto d = ChoiceLoginDialogMedaitor::mediator();
    ASSERT_TRUE(d && d->isShow());
    EXPECT_EQ(d->openPosition(), 2);
    EXPECT_FALSE(d->checkShown());
    EXPECT_EQ(d->room(), nullptr);
    d->unShowNow();
    // A request without a body falls back to position 0 and does not reuse the 2 from the opening
    // before.
    send(F::SHOW_MOBILE_LOGIN_DIALOG);
    EXPECT_EQ(d->openPosition(), 0);
}

// ------------------------------------------------------------------ quick chat

TEST_F(PlayerPanelDialogsTest, ATappedPhraseSendsItsNumberAndCloses) {
    // Phrases are numbered from 1 and rows from 0: phrase 1 is row 0 with the text "chatTxt1", and
    // its tap must send 1.
    for (int n = 1; n <= 12; ++n) {
        chats.clear();
        DialogUtils::showChatDialog();
        auto d = ChatDialogMedaitor::mediator();
        ASSERT_TRUE(d && d->isShow());
        EXPECT_EQ(d->view()->rowLabel(n - 1)->text(), *S::getByName("chatTxt" + std::to_string(n)));
        tap(d->view()->row(n - 1));
        EXPECT_EQ(chats, std::vector<int>{n}) << n;
        EXPECT_FALSE(d->isShow()) << n;
    }
}

TEST_F(PlayerPanelDialogsTest, ATouchThatLeavesTheRowOrTheCloseButtonSendsNothing) {
    DialogUtils::showChatDialog();
    auto d = ChatDialogMedaitor::mediator();
    platform::UIControl::validateTree(*stage);
    auto b = d->view()->row(3)->getBounds(nullptr);
    // The touch begins inside the row, 4 units from its left edge, and ends 40 units below its
    // bottom edge. Because it ends outside the row it is no tap, and the dialog stays open.
    stage->touchBegan(1, b.x + 4, b.y + b.height / 2);
    stage->touchEnded(1, b.x + 4, b.bottom() + 40);
    EXPECT_TRUE(chats.empty());
    EXPECT_TRUE(d->isShow());
    EXPECT_EQ(d->view()->closeBt()->label(), S::btClose());
    d->view()->closeBt()->trigger();
    EXPECT_FALSE(d->isShow());
    DialogUtils::showChatDialog();
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_FALSE(d->isShow());
    // The list is never cleared in this test, so this one check covers the drag, the close button
    // and the back key.
    EXPECT_TRUE(chats.empty());
}

// ------------------------------------------------------------------ another player's detail

TEST_F(PlayerPanelDialogsTest, AnotherPlayersStatisticsShowTheWeekFirstAndFollowTheTabs) {
    auto oppo = user("100555", "Rival");
    DialogUtils::showUserDetail(oppo, false);
    auto d = UserDetailOtherDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    EXPECT_EQ(asked, std::vector<std::string>{"100555"});
    UdUserDetailOther* v = d->detailView();
    EXPECT_TRUE(v->waitComp()->visible());
    EXPECT_TRUE(v->waitDisable()->visible());
    EXPECT_EQ(v->userInfo()->usernameLab()->text(), "") << "cleared until the answer";
    EXPECT_EQ(v->userInfo()->lvlLab()->text(), S::levelPrefix() + "0");
    // Another player's answer is not this dialog's.
    send(F::GET_USER_DETAIL_SUCCESS, detail("100999"));
    // The answer for 100999 does not match the requested 100555, so the dialog keeps waiting and
    // its labels stay empty.
    EXPECT_TRUE(v->waitComp()->visible());
    EXPECT_EQ(v->rankInfo()->wlcTxt()->text(), "");
    send(F::GET_USER_DETAIL_SUCCESS, detail("100555"));
    EXPECT_FALSE(v->waitComp()->visible());
    EXPECT_FALSE(v->waitDisable()->visible());
    // The name comes from the record given to the opener, as detail() sets none. The coins come
    // from the answer: 88,000 and not the 3,200 of the record.
    EXPECT_EQ(v->userInfo()->usernameLab()->text(), "Rival");
    EXPECT_EQ(v->userInfo()->coinVal()->label()->text(), "88,000");
    // Neither helper sets a log-in type. The player 100555 is expected to read as Facebook here,
    // and 500777 as QQ in the log-out test.
    EXPECT_NE(v->userInfo()->userTypeLab()->text().find(S::userTypeFacebook()), std::string::npos);
    EXPECT_EQ(v->rankInfo()->tabBar()->selectedIndex(), 2);
    EXPECT_EQ(d->period(), 2);
    // The ratio is wins over all games with at most two decimals: 2 of 3 is "66.67%", 1 of 8 is
    // "12.5%" and 10 of 40 is "25%".
    const struct {
        int tab;
        const char *wl, *ratio, *won, *lost;
    } tabs[] = {{2, "2/1", "66.67%", "400", "100"},
                {1, "1/7", "12.5%", "2,500", "1,200"},
                {0, "10/30", "25%", "12,000", "3,000"}};
    // The first round selects the tab that is already active, so it checks the initial fill; the
    // other two check a real change.
    for (const auto& t : tabs) {
        v->rankInfo()->tabBar()->setSelectedIndex(t.tab);
        EXPECT_EQ(v->rankInfo()->wlcTxt()->text(), t.wl) << t.tab;
        EXPECT_EQ(v->rankInfo()->wrTxt()->text(), t.ratio) << t.tab;
        EXPECT_EQ(v->rankInfo()->wgTxt()->text(), t.won) << t.tab;
        EXPECT_EQ(v->rankInfo()->lgTxt()->text(), t.lost) << t.tab;
    }
    EXPECT_EQ(v->rankInfo()->wrtTxt()->text(), S::winRatio() + ":");
    EXPECT_EQ(v->rankInfo()->tabBar()->tabAt(0)->label(), S::rankAllTime());
    EXPECT_EQ(v->rankInfo()->tabBar()->tabAt(1)->label(), S::rankMonth());
    EXPECT_EQ(v->rankInfo()->tabBar()->tabAt(2)->label(), S::rankWeek());
}

TEST_F(PlayerPanelDialogsTest, TheComputerShowsZerosAtOnceAndAFailureATip) {
    DialogUtils::showUserDetail(user("1", "Computer"), false);
    auto d = UserDetailOtherDialogMediator::mediator();
    UdUserDetailOther* v = d->detailView();
    // The answer arrived while the dialog was opening, so the spinner must not be switched on
    // after it. With no games played the ratio is "0%", not a division by zero.
    EXPECT_FALSE(v->waitComp()->visible()) << "no spinner left visible";
    EXPECT_EQ(v->rankInfo()->wlcTxt()->text(), "0/0");
    EXPECT_EQ(v->rankInfo()->wrTxt()->text(), "0%");
    d->unShowNow();
    DialogUtils::showUserDetail(user("100321", "Far"), false);
    send(F::GET_USER_DETAIL_FAILT);
    EXPECT_EQ(tips, std::vector<std::string>{S::serverFailTips()});
    EXPECT_FALSE(v->waitComp()->visible());
    EXPECT_TRUE(d->isShow()) << "the dialog stays open";
    // The same view showed "0/0" for the computer before, so the empty text proves that reopening
    // clears old statistics and that a failure fills in nothing.
    EXPECT_EQ(v->rankInfo()->wlcTxt()->text(), "");
    // A null answer is a failure too.
    send(F::GET_USER_DETAIL_SUCCESS, std::shared_ptr<UserDetailVo>());
    EXPECT_EQ(tips.size(), 2u);
}

// ------------------------------------------------------------------ the own detail

TEST_F(PlayerPanelDialogsTest, TheOwnDetailsButtonsFollowTheAccountAndTheFlag) {
    // With the flag off, neither log-in nor log-out is offered. With it on, player 7 gets the
    // log-in button if social log-in is supported, and the accounts 100123 and 400123 get log-out
    // and one merge check.
    const struct {
        const char* id;
        bool flag;
        bool social;  // social log-in supported
        bool login, logout;
        int checks;
    } cases[] = {
        {"7", true, true, true, false, 0},      {"7", true, false, false, false, 0},
        {"7", false, true, false, false, 0},    {"100123", true, true, false, true, 1},
        {"400123", true, true, false, true, 1}, {"100123", false, true, false, false, 0},
    };
    for (const auto& c : cases) {
        self = user(c.id, "Me");
        socialSupported = c.social;
        mergeChecks = 0;
        DialogUtils::showUserDetail(self, true, c.flag);
        auto d = UserDetailMyDialogMediator::mediator();
        ASSERT_TRUE(d && d->isShow());
        EXPECT_EQ(d->myView()->loginBt()->visible(), c.login) << c.id << " " << c.flag;
        EXPECT_EQ(d->myView()->logoutBt()->visible(), c.logout) << c.id << " " << c.flag;
        EXPECT_FALSE(d->myView()->mergeBt()->visible());
        EXPECT_EQ(mergeChecks, c.checks);
        // The merge button is hidden at first and waits for this note. In these cases its
        // visibility then follows the flag alone, whatever the id.
        send(F::CAN_MERGE_USER);
        EXPECT_EQ(d->myView()->mergeBt()->visible(), c.flag) << c.id;
        d->unShowNow();
    }
}

TEST_F(PlayerPanelDialogsTest, TheOwnPanelIsFilledAtOnceAndKeptWhenTheStatisticsArrive) {
    self = user("100123", "Alice");
    DialogUtils::showUserDetail(self, true, false);
    auto d = UserDetailMyDialogMediator::mediator();
    UserInfoSelfDialog* p = d->myView()->selfInfo();
    EXPECT_EQ(p->usernameLab()->text(), "Alice");
    EXPECT_EQ(p->coinLab()->text(), "3,200");
    EXPECT_EQ(p->diamondLab()->text(), "12");
    EXPECT_EQ(p->heartLab()->text(), "3");
    EXPECT_EQ(p->tGAimVal()->label()->text(), "2");
    EXPECT_EQ(p->tSAimVal()->label()->text(), "5");
    EXPECT_EQ(p->tBAimVal()->label()->text(), "9");
    EXPECT_EQ(asked, std::vector<std::string>{"100123"});
    auto answer = detail("100123");
    // Changed to 1 so that a panel refilled from the answer would show "1" in place of "3,200".
    // The win and loss counts must still come from this answer.
    answer->coin = 1;
    send(F::GET_USER_DETAIL_SUCCESS, answer);
    EXPECT_EQ(p->coinLab()->text(), "3,200") << "not refilled from the statistics";
    EXPECT_EQ(d->myView()->rankInfo()->wlcTxt()->text(), "2/1");
    EXPECT_FALSE(d->myView()->waitComp()->visible());
}

TEST_F(PlayerPanelDialogsTest, TheHeartsCountdownShowsMinutesAndSecondsOrMax) {
    DialogUtils::showUserDetail(self, true, false);
    auto d = UserDetailMyDialogMediator::mediator();
    platform::Label* label = d->myView()->selfInfo()->heartTimeTxt();
    EXPECT_EQ(label->text(), "2:05");
    // The service goes on answering 125400, so the falling text shows that the dialog counts down
    // by itself. After 1000 ms 124.4 seconds are left, shown as "2:04".
    advance(1000);
    EXPECT_EQ(label->text(), "2:04");
    // Together 125 seconds have passed, which leaves 0.4 seconds. That reads "0:00", and the
    // countdown has stopped.
    advance(124000);
    EXPECT_EQ(label->text(), "0:00");
    EXPECT_FALSE(d->heartCountDown()->running());
    d->unShowNow();
    maxHeart = true;
    DialogUtils::showUserDetail(self, true, false);
    EXPECT_EQ(label->text(), S::max());
    d->unShowNow();
    // Nothing known: the countdown does not start and the label keeps its text.
    maxHeart = false;
    // A negative time stands for an unknown one here. The label still shows the maximum text that
    // the opening before left in it.
    heartLeftMs = -5;
    DialogUtils::showUserDetail(self, true, false);
    EXPECT_EQ(label->text(), S::max());
    EXPECT_FALSE(d->heartCountDown()->running());
}

TEST_F(PlayerPanelDialogsTest, LogInLogOutAndMergeButtons) {
    auto notes = probe({F::SHOW_DIALOG, F::UNSHOW_DIALOG, F::MOBILE_LOGOUT});
    DialogUtils::showUserDetail(self, true, true);
    auto d = UserDetailMyDialogMediator::mediator();
    // Choosing to log in replaces the detail dialog with the log-in choice at position 3, without
    // the check box and without a room.
    d->myView()->loginBt()->trigger();
    auto login = ChoiceLoginDialogMedaitor::mediator();
    ASSERT_TRUE(login && login->isShow());
    EXPECT_EQ(login->openPosition(), 3);
    EXPECT_FALSE(login->checkShown());
    EXPECT_EQ(login->room(), nullptr);
    EXPECT_FALSE(d->isShow());
    login->unShowNow();

    // The dialog takes the player given at this opening, so the account that could log in before
    // can now log out.
    self = user("500777", "Penguin");
    DialogUtils::showUserDetail(self, true, true);
    d->myView()->logoutBt()->trigger();
    auto info = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(info && info->isShow());
    const std::string text = info->view()->infoLab()->text();
    EXPECT_NE(text.find(S::userTypeQQ()), std::string::npos) << text;
    // The placeholder in the question must be replaced by the name of the account type, which is
    // QQ for this player.
    EXPECT_EQ(text.find("{val}"), std::string::npos);
    info->view()->okBt()->trigger();
    EXPECT_EQ(notes->countOf(F::MOBILE_LOGOUT), 1u);
    // No CAN_MERGE_USER was sent, and trigger() runs the handler all the same. This checks what
    // the button does, not whether it is visible.
    d->myView()->mergeBt()->trigger();
    EXPECT_EQ(mergeDialogs, 1);
}

TEST_F(PlayerPanelDialogsTest, OpenersWithDataTheyCannotShowAreLogged) {
    DialogUtils::showUserDetail(std::string("not a record"), false);
    EXPECT_TRUE(logged("UserDetailOtherDialogMediator was opened with data it cannot show"));
    DialogUtils::showChoiceLoginDialog(42, 1, true);
    EXPECT_TRUE(logged("ChoiceLoginDialogMedaitor was opened with data it cannot show"));
    // Data of the wrong type is treated as no room: the dialog exists, and 42 has not been taken
    // as one.
    EXPECT_EQ(ChoiceLoginDialogMedaitor::mediator()->room(), nullptr);
}

}  // namespace
