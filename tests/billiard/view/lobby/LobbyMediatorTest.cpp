/*
 * Runs the lobby's mediator against real models and commands and checks its tabs, widgets, dialogs
 * and room checks. enter() registers the mediator and makes it ready, while leave() takes it out
 * but keeps the object, so a test can follow what survives from one entry to the next. Tests send
 * notifications or simulated taps, then read the widgets and what the recorder caught, often
 * clearing the recorder just before the step under test. The last test needs no lobby and checks
 * how an answer about staff roles is read.
 */
#include <gtest/gtest.h>

#include "../../controller/lobby/LobbyFixture.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/view/lobby/LobbyMediator.h"
#include "common/fui/utils/A.h"
#include "platform/display/Touch.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// The lobby scene over the real models, the room commands and the shipped layouts; the scene
// manager's part (register, ready, attach) is played by enter().
class LobbyScene : public LobbyFixture {
  protected:
    // Builds the mediator but doesn't register it, so a test can still change log-in, connection
    // or records before the first enter(). The purse of 5000 coins and 5 hearts is what later
    // checks count from.
    void SetUp() override {
        LobbyFixture::SetUp();
        assets = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                     std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
        assets->startLoad();
        LobbyMediator::Env env;
        // The callback is kept instead of answered, so a test decides when the reply arrives and
        // can check the state before it.
        env.isAdminUser = [this](std::function<void(const RemoteValue&)> result) {
            ++adminQueries;
            adminAnswer = std::move(result);
        };
        lobby = std::make_shared<LobbyMediator>(env);
        setPurse(5000, 5);
    }
    // The facade's entry and the fixture's pointer both go before the base fixture is torn down,
    // since the mediator works on the models set up there.
    void TearDown() override {
        if (lobby) facade().removeMediator(LobbyMediator::NAME);
        lobby.reset();
        LobbyFixture::TearDown();
    }
    void enter() {
        // The check keeps a second enter() without a leave() from registering the mediator twice;
        // ready() runs either way.
        if (!facade().hasMediator(LobbyMediator::NAME)) facade().registerMediator(lobby);
        lobby->ready();
    }
    // The fixture still holds the mediator afterwards, so widget pointers taken before leave() can
    // be used after it and the next enter() counts as a return.
    void leave() {
        lobby->clear();
        facade().removeMediator(LobbyMediator::NAME);
    }
    // Sends one touch of the given phase at the feedback button. No time passes here, so the
    // length of a hold comes from the advance() calls between two touches.
    void touchFeedback(platform::TouchPhase phase) {
        platform::Touch t;
        t.phase = phase;
        t.setTarget(lobby->uiLobby()->feedbackBt());
        platform::TouchEvent e({t});
        lobby->uiLobby()->feedbackBt()->dispatchEvent(e);
    }
    // Sends the message for a chosen room with that room's record, without touching a tile.
    void tap(const std::string& roomType) { send(F::ENTER_AT_ROOMINFO_CLICK, room(roomType)); }
    int tab() const { return lobby->uiLobby()->roomList()->selectedIndex(); }

    std::unique_ptr<common::A> assets;
    std::shared_ptr<LobbyMediator> lobby;
    int adminQueries = 0;
    std::function<void(const RemoteValue&)> adminAnswer;
};

TEST_F(LobbyScene, TheFirstEntryPicksTheConfiguredTabOnlyWhenLoggedInWithInternet) {
    // The shipped configuration shows rooms by log-in and names the online tab.
    ASSERT_TRUE(config->showRoomByLogin());
    ASSERT_EQ(rooms->INIT_ROOM_TYPE(), RoomList::ROOMS_TYPE_ONLINE);
    struct Row {
        bool login, internet;
        int tab;
    } rows[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 2}};
    // Log-in or a connection alone leaves the first tab, index 0. With both, the configured online
    // tab, index 2, is chosen.
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << "login " << r.login << " internet " << r.internet);
        // Each row needs a new mediator, because one that has been entered before would treat the
        // next entry as a return and keep its tab.
        if (lobby) facade().removeMediator(LobbyMediator::NAME);
        LobbyMediator::Env env;
        lobby = std::make_shared<LobbyMediator>(env);
        config->setHasInternet(r.internet);
        login(r.login);
        // Cleared after the log-in and connection changes, so the counts cover the entry alone.
        recorder->clear();
        enter();
        EXPECT_EQ(recorder->count(F::SWITCH_PLAY_ROOM), 1u);
        EXPECT_EQ(tab(), r.tab);
        EXPECT_EQ(recorder->count(F::SHOW_PAGE_AD_AT_RETURN_LOBBY), 0u);
        EXPECT_EQ(recorder->count(F::TRACKER_PAGE), 1u);
    }
}

TEST_F(LobbyScene, LaterEntriesKeepThePlayersTabAndAskForTheReturnAdvert) {
    enter();
    send(F::SWITCH_PLAY_ROOM, 1);
    EXPECT_EQ(tab(), 1);
    // Two rounds show that the second return behaves like the first. Clearing after leave() keeps
    // the messages of the departure out of the counts.
    for (int i = 0; i < 2; ++i) {
        leave();
        recorder->clear();
        enter();
        EXPECT_EQ(recorder->count(F::SWITCH_PLAY_ROOM), 0u);
        EXPECT_EQ(recorder->count(F::SHOW_PAGE_AD_AT_RETURN_LOBBY), 1u);
        EXPECT_EQ(recorder->count(F::SHOW_TOP_TIPS), 0u) << "no tab support notice on a return";
        EXPECT_EQ(tab(), 1);
    }
}

TEST_F(LobbyScene, TheWidgetsFollowThePlayersData) {
    // The proxy may be null, so the check on the earn button below tests the pointer before it
    // asks for an offer wall.
    auto* wall = OfferWallProxy::proxy();
    enter();
    // The same bar is read across leave() and a second enter(), which works because the fixture
    // keeps the mediator.
    CoinsVal* bar = lobby->uiLobby()->coinVal();
    EXPECT_EQ(bar->coinLab()->text(), "5000");
    EXPECT_EQ(bar->heartLab()->text(), "5");
    player->setSelfCoins(1234);
    EXPECT_EQ(bar->coinLab()->text(), "1234");
    player->setDiamonds(77);
    EXPECT_EQ(bar->diamondLab()->text(), "77");
    EXPECT_FALSE(bar->btAddDiamond()->visible()) << "the shop sells no diamonds in this build";
    EXPECT_EQ(bar->earnBt()->visible(), wall && wall->hasOfferWall());
    // Away from the lobby the widgets hear nothing; the next entry shows the record again.
    leave();
    player->setSelfCoins(999);
    // The record already says 999 here. The old 1234 shows that the bar wasn't updated while the
    // lobby was away.
    EXPECT_EQ(bar->coinLab()->text(), "1234");
    enter();
    EXPECT_EQ(bar->coinLab()->text(), "999");
}

// The award box shows the newest record on every entry: after a collection the next award's
// countdown, not the log-in's "due now" again.
TEST_F(LobbyScene, TheAwardBoxKeepsTheNewestRecordAcrossEntries) {
    player->setDailyAwardInfo(0, 0, 0);  // due at log-in
    enter();
    AwardInfo* box = lobby->uiLobby()->awardInfo();
    EXPECT_TRUE(box->isCollectFace());
    // The collection's answer: the next award in 23 hours.
    auto next = std::make_shared<DailyAwardVo>();
    next->betweenTime = 23 * 3600;
    // The time of receipt is the loop's present time, so the whole 23 hours, 82800 seconds, are
    // still to run and the box can't count as due.
    next->getThisTime = static_cast<double>(platform::MainLoop::instance().nowMs());
    send(F::UPDATE_DAILY_AWARD_CHECK, next);
    EXPECT_FALSE(box->isCollectFace());
    for (int i = 0; i < 2; ++i) {
        leave();
        enter();
        EXPECT_FALSE(box->isCollectFace()) << "entry " << i;
        EXPECT_TRUE(box->countdown().running());
        // Compares shared pointers, so the box has to hold this very record and not an equal one.
        EXPECT_EQ(box->record(), next);
    }
}

// Without a record (no log-in) the box never shows a countdown at 00:00:00: offline it says that
// collecting needs a connection, online the log-in tip.
TEST_F(LobbyScene, WithoutAnAwardRecordTheBoxSaysWhy) {
    player->clearDailyAwardVo();
    struct Row {
        bool internet;
        std::string text;
    } rows[] = {{false, S::topTipsChkAwdNeedInternet()}, {true, S::awawrdTips()}};
    // Each row enters and leaves once, so the text comes from a new entry under that row's
    // connection state.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.internet);
        config->setHasInternet(r.internet);
        enter();
        AwardInfo* box = lobby->uiLobby()->awardInfo();
        EXPECT_EQ(box->summaryLabel()->text(), r.text);
        EXPECT_TRUE(box->summaryLabel()->visible());
        EXPECT_FALSE(box->timeLabel()->visible());
        EXPECT_FALSE(box->isCollectFace());
        leave();
    }
    // A log-in that fails while the lobby shows turns the box to its offline face.
    config->setHasInternet(true);
    enter();
    // The connection goes first, so that the failed log-in finds the lobby offline. In the other
    // order the message would arrive while it still counts as online.
    config->setHasInternet(false);
    send(F::LOGIN_FAIL);
    EXPECT_EQ(lobby->uiLobby()->awardInfo()->summaryLabel()->text(), S::topTipsChkAwdNeedInternet());
}

// Back from a game with the local tab still shown, the tiles count that game.
TEST_F(LobbyScene, TheLocalTilesCountTheGameJustPlayed) {
    enter();
    send(F::SWITCH_PLAY_ROOM, 0);
    RoomItem* tile = nullptr;
    // A tile may have no room, so its record is tested before the type is read.
    for (const auto& t : lobby->uiLobby()->roomList()->tiles(RoomList::ROOMS_TYPE_ROBOT))
        if (t->roomVo() && t->roomVo()->roomType == "100101") tile = t.get();
    ASSERT_NE(tile, nullptr);
    // The baseline has to be 0 for the later 2 to mean the two games recorded below.
    ASSERT_EQ(tile->comps()->getLab("labLostCount")->text(), "0");
    leave();
    // The false marks a lost game. Both are recorded while the lobby is away, so it is the next
    // entry that has to bring the tile up to date: two losses and still no win.
    LocalGameRecordProxy::proxy()->setLocalGameRecord("100101", false);
    LocalGameRecordProxy::proxy()->setLocalGameRecord("100101", false);
    enter();
    EXPECT_EQ(tile->comps()->getLab("labLostCount")->text(), "2");
    EXPECT_EQ(tile->comps()->getLab("labWinCount")->text(), "0");
}

TEST_F(LobbyScene, ALocalTileOpensTheStartDialogAndStartsTheGame) {
    enter();
    recorder->clear();
    tap("100101");
    ASSERT_EQ(countOf(F::ENTER_GAME_BY_TYPE), 1u);
    EXPECT_TRUE(dialogShown("StartGameDialogMediator"));
    // The start waits for its delay, and the extra 100 ms carries the clock safely past it. Before
    // that the dialog is open but the heart hasn't been taken.
    advance(EnterGameByTypeCommand::START_DELAY_MS + 100);
    // The purse began with 5 hearts, and starting the game costs one.
    EXPECT_EQ(player->self()->heart, 4);
    EXPECT_TRUE(AbstractGameDataProxy::proxy());
    EXPECT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_NORMAL);
    // The start names the dialog it closes: the one the entry opened.
    EXPECT_EQ(start.activeStartDialog(), "StartGameDialogMediator");
    // The dialog outlives the start by a second delay. Its name stays the active one until then
    // and is emptied when it closes.
    advance(GameStartUtils::CLOSE_DIALOG_DELAY_MS + 100);
    EXPECT_FALSE(dialogShown("StartGameDialogMediator"));
    EXPECT_EQ(start.activeStartDialog(), "");
    EXPECT_FALSE(main->isShowDialog());
}

TEST_F(LobbyScene, ADialogIsClosedByItsNameOnlyWhenOpenUnderIt) {
    // The dialog has to be wired before it is asked for, so that two start dialogs can be open at
    // once.
    wireDialog("StartGameMultipleModeMedaitor");
    DialogUtils::showStartGame(EnterGameVo(), false, true);
    DialogUtils::showStartGame(EnterGameVo(), false, false);
    ASSERT_EQ(main->dialogCount(), 2);
    EXPECT_EQ(start.activeStartDialog(), "StartGameMultipleModeMedaitor");
    // A name that no open dialog has must leave both of them alone, instead of closing the topmost
    // one.
    send(F::UNSHOW_DIALOG, std::string("NoSuchDialog"));
    EXPECT_EQ(main->dialogCount(), 2);
    send(F::UNSHOW_DIALOG, std::string("StartGameMultipleModeMedaitor"));
    EXPECT_EQ(main->dialogCount(), 1);
    EXPECT_FALSE(dialogShown("StartGameMultipleModeMedaitor"));
    EXPECT_TRUE(dialogShown("StartGameDialogMediator"));
    // Once the named dialog has closed, the active start dialog is the one that remains.
    EXPECT_EQ(start.activeStartDialog(), "StartGameDialogMediator");
}

TEST_F(LobbyScene, RoomTapsGoThroughTheLobbysChecks) {
    struct Row {
        const char* name;
        bool pc;
        int exp;
        bool loggedIn;
        const char* roomType;
        size_t entries;           // "ENTER_GAME_BY_TYPE"
        const char* tips;         // top notice, or null
        const char* dialogShown;  // or null
    };
    // Kept in a variable because the rows store plain character pointers. The text has to outlive
    // the loop, and the same holds for the room records whose types are used below.
    const std::string low = S::lvlLowTips();
    const RoomVoPtr vf = rooms->onlineVsFriendRoomVo();
    ASSERT_TRUE(vf);
    RoomVoPtr highRoom;
    // There is no break, so the last online room that asks for experience is taken. The vs-friend
    // room is left out because it has a row of its own.
    for (const auto& r : rooms->onlineRoomList())
        if (r->minExp > 0 && !RoomsConfigProxy::isOnlineVsFriendRoom(r->roomType)) highRoom = r;
    ASSERT_TRUE(highRoom) << "an online room that needs experience";
    const std::string firstOnline = rooms->onlineRoomList().front()->roomType;
    ASSERT_EQ(room(firstOnline)->minExp, 0);
    // The row with enough experience has exactly the room's minimum, so it also fixes the limit:
    // equal is enough. In the vs-friend row the choice dialog opens and no entry is sent, even
    // with experience 0.
    const Row rows[] = {
        {"computer room", true, 0, false, "100101", 1, nullptr, "StartGameDialogMediator"},
        {"online, pc, too little experience", true, 0, false, highRoom->roomType.c_str(), 0, low.c_str(),
         nullptr},
        {"online, pc, enough experience", true, highRoom->minExp, false, highRoom->roomType.c_str(), 1,
         nullptr, "StartGameDialogMediator"},
        {"online, mobile, too little experience", false, 0, false, highRoom->roomType.c_str(), 0, low.c_str(),
         nullptr},
        {"online vs friend: no experience check", true, 0, false, vf->roomType.c_str(), 0, nullptr,
         "ChoiceVsFriendModeDialogMediator"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CC::setIsPcVer(r.pc);
        login(r.loggedIn);
        player->self()->exp = r.exp;
        // Closes what the previous row opened, since a dialog left over could satisfy this row's
        // check.
        send(F::UNSHOW_ALL_DIALOG);
        enter();
        recorder->clear();
        // The recorder was cleared after the entry, so the counts and the top notice belong to
        // this tap.
        tap(r.roomType);
        EXPECT_EQ(countOf(F::ENTER_GAME_BY_TYPE), r.entries);
        const TopTipsVo* tips = lastTips();
        if (r.tips) {
            ASSERT_TRUE(tips);
            EXPECT_EQ(tips->tipsTxt, r.tips);
        }
        if (r.dialogShown) {
            EXPECT_TRUE(dialogShown(r.dialogShown));
        }
        // An accepted tap leads towards a game, so its data is cleared before the next row starts.
        AbstractGameDataProxy::clearGameData();
        leave();
    }
}

TEST_F(LobbyScene, AMobileOnlineTapWithoutTheLogInChoiceGoesOnAsAGuest) {
    // Unlike the next test, this one wires no log-in choice dialog. The tap therefore has to go
    // through at once and must not start a wait.
    CC::setIsPcVer(false);
    enter();
    recorder->clear();
    const std::string online = rooms->onlineRoomList().front()->roomType;
    tap(online);
    EXPECT_EQ(countOf(F::ENTER_GAME_BY_TYPE), 1u);
    EXPECT_FALSE(lobby->isWaitLogin()) << "nothing would end the wait";
}

TEST_F(LobbyScene, AMobileOnlineTapWhileTheLogInChoiceIsOpenDoesNothing) {
    CC::setIsPcVer(false);
    // With this dialog wired, a guest's tap on an online room opens it and the lobby waits for its
    // outcome.
    wireDialog("ChoiceLoginDialogMedaitor");
    enter();
    const std::string online = rooms->onlineRoomList().front()->roomType;
    recorder->clear();
    tap(online);
    EXPECT_TRUE(lobby->isWaitLogin());
    EXPECT_TRUE(dialogShown("ChoiceLoginDialogMedaitor"));
    EXPECT_EQ(countOf(F::ENTER_GAME_BY_TYPE), 0u);
    // The second tap comes while the wait is on, so it must neither enter the room nor queue an
    // entry.
    tap(online);
    EXPECT_EQ(countOf(F::ENTER_GAME_BY_TYPE), 0u);
    // The vs-friend room is not held up by the pending choice.
    tap(rooms->onlineVsFriendRoomVo()->roomType);
    EXPECT_TRUE(dialogShown("ChoiceVsFriendModeDialogMediator"));
    // Cancel, failure and success each have to end the wait. In the first round the lobby is still
    // waiting from the taps above, so the tap there changes nothing; later rounds start a new
    // wait.
    for (const char* end : {F::CHOICE_LOGIN_CANCEL, F::LOGIN_FAIL, F::LOGIN_SUCCESS}) {
        SCOPED_TRACE(end);
        tap(online);
        ASSERT_TRUE(lobby->isWaitLogin());
        send(end);
        EXPECT_FALSE(lobby->isWaitLogin());
        // Closes the choice by passing the dialog itself as the body, so that the next round's tap
        // can open it again.
        send(F::UNSHOW_DIALOG, dialog("ChoiceLoginDialogMedaitor")->asBody());
    }
}

TEST_F(LobbyScene, HoldingTheFeedbackButtonFiveSecondsAsksForTheStaffRolesOnce) {
    enter();
    touchFeedback(platform::TouchPhase::Began);
    // Released at 4.9 seconds, just short of five. The further second shows that letting go stops
    // the count, since otherwise the query would come during it.
    advance(4900);
    touchFeedback(platform::TouchPhase::Ended);
    advance(1000);
    EXPECT_EQ(adminQueries, 0) << "a short hold asks nothing";
    touchFeedback(platform::TouchPhase::Began);
    // A second press without a release between must not start a second count, so the 5.1 seconds
    // that follow give one query and not two.
    touchFeedback(platform::TouchPhase::Began);
    advance(5100);
    touchFeedback(platform::TouchPhase::Ended);
    // Another six seconds after the release show that the query doesn't repeat.
    advance(6000);
    ASSERT_EQ(adminQueries, 1);
    EXPECT_FALSE(player->isTrickEditor());
    recorder->clear();
    // The reply is given by hand. Two names make the notice read "2", and the first of them turns
    // on the editor flag, which was still off before the answer.
    adminAnswer(RemoteValue(platform::makeAmfArray({RemoteValue("trickEditor"), RemoteValue("reviewer")})));
    ASSERT_TRUE(lastTips());
    EXPECT_EQ(lastTips()->tipsTxt, "2");
    EXPECT_TRUE(player->isTrickEditor());
}

TEST(LobbyStaffRoles, AnswersAreReadAsListsOfNames) {
    // A collection arrives as an externalizable object with the array inside, so the reader has to
    // unwrap it before it can list the names.
    auto wrapped = platform::makeAmfObject("flex.messaging.io.ArrayCollection");
    wrapped->externalizable = true;
    wrapped->external = RemoteValue(platform::makeAmfArray({RemoteValue("a")}));
    struct Row {
        const char* name;
        RemoteValue answer;
        // No value means that the answer wasn't a list at all, while an empty vector means a list
        // without names. A lone text isn't taken as a list of one, and entries that aren't text
        // are dropped, so "x" and 1 give just "x".
        std::optional<std::vector<std::string>> roles;
    } rows[] = {
        {"null", RemoteValue(), std::nullopt},
        {"a number", RemoteValue(int32_t(3)), std::nullopt},
        {"a text", RemoteValue("trickEditor"), std::nullopt},
        {"an array", RemoteValue(platform::makeAmfArray({RemoteValue("x"), RemoteValue(int32_t(1))})),
         std::vector<std::string>{"x"}},
        {"an empty array", RemoteValue(platform::makeAmfArray()), std::vector<std::string>{}},
        {"a collection", RemoteValue(wrapped), std::vector<std::string>{"a"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(LobbyMediator::readRoles(r.answer), r.roles);
    }
}

}  // namespace
