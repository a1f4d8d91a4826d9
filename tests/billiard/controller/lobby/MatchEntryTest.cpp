/*
 * Follows a match entry from the chosen room to the game scene, on a virtual clock. Each test
 * sends ENTER_GAME_BY_TYPE with a room or a request, checks what happens at once, then advances
 * past the start delay of 300 ms and checks scene, hearts, coins and queued play records. Tables
 * cover the kinds of room, the editions and the starts that fail. Cases in one table share a
 * fixture, so each sets its own purse and returns to the lobby at the end, while the sync queue
 * keeps growing and is measured from a size taken beforehand.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "billiard/model/game/GAActionVo.h"
#include "common/utils/StringUtils.h"

using namespace billiard;
using billiard::testing::LobbyFixture;

namespace {

// Calls back when the match scene is entered, to see what had happened by then.
class SceneProbe : public platform::mvc::Mediator {
  public:
    explicit SceneProbe(std::function<void(const std::string&)> fn)
        : Mediator("SceneProbe"), _fn(std::move(fn)) {}
    std::vector<std::string> listNotificationInterests() const override {
        return {VarevedGameFacade::CHANGE_SCENE};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        // A scene change whose body is not a string is ignored.
        if (auto* s = note.bodyAs<std::string>()) _fn(*s);
    }

  private:
    std::function<void(const std::string&)> _fn;
};

class MatchEntry : public LobbyFixture {
  protected:
    // The body is passed on as it is, so a test can send a room, a full request or something that
    // is neither.
    void enter(std::any body) { send(F::ENTER_GAME_BY_TYPE, std::move(body)); }
    void backToLobby() {
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        // Gives work scheduled by the return a little time to finish before the log is emptied;
        // otherwise its notes could show up in the next case.
        advance(20);
        recorder->clear();
    }
    size_t entries(const std::string& name, const std::string& action) const {
        size_t n = 0;
        for (const auto& e : recorder->entries()) {
            // The pointer form of the cast gives null for a body of another type, so such a note
            // adds 0 instead of throwing.
            const auto* ga = std::any_cast<GAActionVo>(&e.body);
            n += e.name == name && ga && ga->action == action;
        }
        return n;
    }
    std::string heartTips() const {
        return common::StringUtils::replaceAll(S::heartLowTips(), "{val}", S::heartName());
    }
};

}  // namespace

// The checks and what follows, by kind of room: a notice stops the entry before anything is
// spent; a local start spends one heart and queues its play record of the room's type.
TEST_F(MatchEntry, CheckOrderByRoomKind) {
    const std::string notCoin = *S::getByName("topTipNotCoin");
    // 1000 is the limit the table tests from both sides: room 100801 refuses 999 coins and admits
    // 1000.
    const std::string notCoinMultiple =
        common::StringUtils::replaceAll(*S::getByName("topTipNotCoinMultiple"), "{val}", "1000");
    EnterGameVo reRack = EnterGameVo::forRoom(100101, true, 25);
    // With this mark the request skips the checks and the costs, which is why its case starts with
    // no coins and no hearts.
    reRack.isResetGame = true;
    // One entry and its outcome. In the first case room 100101 takes 25 of 1000 coins and one of 5
    // hearts, leaving 975 and 4, and queues a record of type 121. Room 100501 shows two refusals:
    // 60 coins bring a notice, 20 coins the break dialog. Online entries spend nothing at this
    // stage and pass without a heart.
    struct Case {
        const char* name;
        std::any body;
        int coins, hearts;
        bool loggedIn;
        std::string notice;  // the notice that stops the entry, or ""
        const char* dialog;  // the start dialog opened, or ""
        int heartsAfter, coinsAfter;
        std::vector<int> records;  // play records queued
        const char* follow;        // the entry's next step, or ""
        const char* scene;         // the scene entered 300 ms later, or ""
    } cases[] = {
        {"computer",
         room("100101"),
         1000,
         5,
         false,
         "",
         "StartGameDialogMediator",
         4,
         975,
         {121},
         "",
         "GAMEMAIN_NORMAL"},
        {"computer, no heart", room("100101"), 1000, 0, false, heartTips(), "", 0, 1000, {}, "", ""},
        {"computer, few coins", room("100501"), 60, 5, false, notCoin, "", 5, 60, {}, "", ""},
        {"computer, broke", room("100501"), 20, 5, false, "", "", 5, 20, {}, F::SHOW_BREAK_DIALOG, ""},
        {"friend",
         room("109901"),
         1000,
         2,
         false,
         "",
         "StartGameDialogMediator",
         1,
         1000,
         {111},
         "",
         "GAMEMAIN_NORMAL"},
        {"friend, no heart", room("109901"), 1000, 0, false, heartTips(), "", 0, 1000, {}, "", ""},
        {"time mode",
         room("119806"),
         0,
         1,
         false,
         "",
         "StartGameTimeModeMediator",
         0,
         0,
         {101},
         "",
         "GAMEMAIN_TIME"},
        {"time mode, no heart", room("119806"), 1000, 0, false, heartTips(), "", 0, 1000, {}, "", ""},
        {"multiple",
         room("100801"),
         1000,
         5,
         false,
         "",
         "StartGameMultipleModeMedaitor",
         4,
         1000,
         {131},
         "",
         "GAMEMAIN_NORMAL"},
        {"multiple, few coins", room("100801"), 999, 5, false, notCoinMultiple, "", 5, 999, {}, "", ""},
        {"online",
         room("100203"),
         1000,
         0,
         true,
         "",
         "StartGameDialogMediator",
         0,
         1000,
         {},
         F::ENTER_ONLINE_ROOM,
         ""},
        {"online, logged out",
         room("100203"),
         1000,
         0,
         false,
         "",
         "StartGameDialogMediator",
         0,
         1000,
         {},
         F::MOBILE_LOGIN,
         ""},
        {"online, few coins", room("100303"), 150, 5, true, notCoin, "", 5, 150, {}, "", ""},
        {"vs friend",
         room("108003"),
         25,
         0,
         true,
         "",
         "StartGameDialogMediator",
         0,
         25,
         {},
         F::ENTER_ONLINE_ROOM,
         ""},
        {"re-rack", reRack, 0, 0, false, "", "StartGameDialogMediator", 0, 0, {}, "", "GAMEMAIN_NORMAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login(c.loggedIn);
        setPurse(c.coins, c.hearts);
        // The queue is not emptied between cases, so the records of this one start at this index.
        const size_t queued = player->storedSyncDatas().size();
        enter(c.body);
        if (!c.notice.empty()) {
            ASSERT_TRUE(lastTips());
            EXPECT_EQ(lastTips()->tipsTxt, c.notice);
        }
        const bool timeDialog = std::string(c.dialog) == "StartGameTimeModeMediator";
        // Straight after the entry the expected dialog is the sole one open; for time mode none
        // may be open yet.
        for (const char* d : DIALOGS)
            EXPECT_EQ(dialogShown(d), d == std::string(c.dialog) && !timeDialog) << d;
        if (*c.follow) {
            EXPECT_EQ(countOf(c.follow), 1u) << c.follow;
        }
        // Covers the 300 ms start delay and the further step in which time mode opens its scene.
        advance(400);
        if (timeDialog) {
            EXPECT_TRUE(dialogShown(c.dialog)) << "opened by the time-mode start, not the entry";
        }
        // A case without a scene must still be in the lobby after the whole delay.
        EXPECT_EQ(MainMediator::currScene(), *c.scene ? c.scene : MainMediator::LOBBY);
        EXPECT_EQ(player->self()->heart, c.heartsAfter);
        EXPECT_EQ(player->getCoins(), c.coinsAfter);
        std::vector<int> added;
        const auto all = queuedTypes();
        for (size_t i = queued; i < all.size(); ++i) added.push_back(all[i]);
        EXPECT_EQ(added, c.records);
        // An entry is tracked once it passes the checks, even if it then waits for a log-in; a
        // notice or the break dialog means it is not.
        const bool entered = c.notice.empty() && std::string(c.follow) != F::SHOW_BREAK_DIALOG;
        EXPECT_EQ(entries(F::TRACKER_ACTION, "enterRoom"), entered ? 1u : 0u);
        backToLobby();
    }
}

// Traces one start against the computer step by step, then a replay and a re-rack built from the
// request the running game keeps.
TEST_F(MatchEntry, ComputerRoomStart) {
    setPurse(1000, 5);
    enter(room("100501"));
    // The opponent shows at once, with the room's experience; the game follows 300 ms later.
    ASSERT_TRUE(player->opponent());
    EXPECT_EQ(player->opponent()->userId, "1");
    EXPECT_EQ(player->opponent()->exp, 30);
    // Points into the dialog's stored arguments, so it is read before the next entry replaces
    // them.
    const auto* shown = dialogRequest("StartGameDialogMediator");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isLocalGame);
    EXPECT_EQ(shown->gameType, 10);
    EXPECT_EQ(shown->roomType, 100501u);
    EXPECT_EQ(shown->betCoin, 100);
    const auto* track = recorder->lastBody<GAActionVo>(F::TRACKER_ACTION);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->action, "enterRoom");
    EXPECT_EQ(track->label, "100501");
    EXPECT_EQ(track->value, 100);
    EXPECT_EQ(player->self()->heart, 5) << "nothing spent before the start goes ahead";
    // 290 ms is just short of the delay, so there must be no game yet; the next 20 ms cross the
    // 300 ms mark.
    advance(290);
    EXPECT_FALSE(NormalGameDataProxy::proxy());
    advance(20);
    ASSERT_TRUE(NormalGameDataProxy::proxy());
    EXPECT_EQ(NormalGameDataProxy::proxy()->robotLevel(), 3);
    EXPECT_EQ(NormalGameDataProxy::proxy()->currEnterGameVo().roomType, 100501u);
    EXPECT_EQ(countOf(F::START_PLAY_GAME), 1u);

    // A replay of that game spends one more heart; a re-rack spends none and needs none.
    EnterGameVo again = NormalGameDataProxy::proxy()->currEnterGameVo();
    enter(again);
    advance(310);
    // Five hearts, less one for the first start and one for the replay.
    EXPECT_EQ(player->self()->heart, 3);
    // With nothing left in the purse, the re-rack can go ahead only if the checks are skipped.
    player->setHeartDatas(0, std::nullopt);
    player->setSelfCoins(0);
    EnterGameVo reRack = NormalGameDataProxy::proxy()->currEnterGameVo();
    reRack.isResetGame = true;
    const size_t records = player->storedSyncDatas().size();
    enter(reRack);
    advance(310);
    EXPECT_EQ(player->self()->heart, 0);
    EXPECT_EQ(player->storedSyncDatas().size(), records);
    ASSERT_TRUE(NormalGameDataProxy::proxy());
    // A request copied from the running game later on therefore does not carry the mark, and
    // counts as a normal paid start.
    EXPECT_FALSE(NormalGameDataProxy::proxy()->currEnterGameVo().isResetGame)
        << "the re-rack mark is consumed";
}

// Looks at the queue and the coins from inside the scene change, since a check made after the
// clock has advanced could not tell which came first.
TEST_F(MatchEntry, PlayRecordQueuedBeforeTheSceneOpens) {
    struct Case {
        const char* room;
        int coinsAtScene;
        int type;
    } cases[] = {{"100101", 975, 121}, {"100601", 500, 122}, {"100801", 1000, 131}, {"109901", 1000, 111}};
    std::vector<int> seenTypes;
    int seenCoins = -1;
    facade().registerMediator(std::make_shared<SceneProbe>([&](const std::string& scene) {
        // The return to the lobby changes the scene as well and must not overwrite what was seen
        // at the start of the match.
        if (scene != MainMediator::GAMEMAIN_NORMAL) return;
        auto q = queuedTypes();
        seenTypes = q;
        seenCoins = player->getCoins();
    }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        setPurse(1000, 5);
        const size_t before = queuedTypes().size();
        enter(room(c.room));
        advance(310);
        // One more than before the entry: the record was already queued when the scene opened.
        ASSERT_EQ(seenTypes.size(), before + 1);
        EXPECT_EQ(seenTypes.back(), c.type);
        // The rooms against the computer have been paid for by then, 1000 - 25 = 975 and 1000 -
        // 500 = 500; the other two leave the coins alone.
        EXPECT_EQ(seenCoins, c.coinsAtScene);
        const auto stored = player->storedSyncDatas();
        EXPECT_EQ(stored.back()->roomType, c.room);
        EXPECT_EQ(stored.back()->hash().size(), 32u);
        backToLobby();
    }
}

TEST_F(MatchEntry, TimeModeOpensNoStartGameDialogAndSetsNoOpponent) {
    setPurse(1000, 5);
    enter(room("119806"));
    // Tests for a missing object, which is stricter than a hidden dialog: it was never even
    // created.
    EXPECT_FALSE(dialog("StartGameDialogMediator"));
    EXPECT_FALSE(dialog("StartGameMultipleModeMedaitor"));
    EXPECT_EQ(countOf(F::UPDATE_OPPONENT_INFO), 0u);
    advance(310);
    EXPECT_TRUE(dialogShown("StartGameTimeModeMediator"));
    ASSERT_TRUE(TimeModeGameDataProxy::proxy());
    // The general accessor has to lead to the time-mode model, as code that does not know the mode
    // goes through it.
    EXPECT_EQ(AbstractGameDataProxy::proxy(), TimeModeGameDataProxy::proxy());
    // Brings the total to 420 ms, because the time-mode scene follows its dialog with a further
    // delay.
    advance(110);
    EXPECT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_TIME);
    EXPECT_EQ(player->self()->heart, 4);
}

TEST_F(MatchEntry, MultipleModeWaitsForItsStartButton) {
    setPurse(5000, 5);
    enter(room("100801"));
    EXPECT_TRUE(dialogShown("StartGameMultipleModeMedaitor"));
    EXPECT_FALSE(dialog("StartGameDialogMediator"));
    advance(310);
    EXPECT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_NORMAL);
    // The scene is open but play has not begun; in ComputerRoomStart the same wait already gives
    // one such note.
    EXPECT_EQ(countOf(F::START_PLAY_GAME), 0u);
}

// Edition and log-in state decide the next step. Logged in, both editions ask for the room. Logged
// out, the mobile edition asks for a log-in, while the PC edition sends neither note and just
// leaves the dialog open.
TEST_F(MatchEntry, OnlineEntryByEdition) {
    struct Case {
        bool pc, loggedIn;
        size_t enter, mobileLogin;
    } cases[] = {{false, true, 1, 0}, {false, false, 0, 1}, {true, true, 1, 0}, {true, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pc ? "pc" : "mobile") + (c.loggedIn ? " logged in" : " logged out"));
        CC::setIsPcVer(c.pc);
        login(c.loggedIn);
        // No hearts on purpose: an online entry must not depend on them.
        setPurse(1000, 0);
        enter(room("100203"));
        EXPECT_EQ(countOf(F::ENTER_ONLINE_ROOM), c.enter);
        EXPECT_EQ(countOf(F::MOBILE_LOGIN), c.mobileLogin);
        EXPECT_TRUE(dialogShown("StartGameDialogMediator")) << "the dialog waits for the log-in";
        if (c.enter) {
            EXPECT_EQ(*recorder->lastBody<std::string>(F::ENTER_ONLINE_ROOM), "100203");
        }
        backToLobby();
    }
}

// A start that cannot go ahead spends nothing: no heart, no play record, no coins; the player is
// back in the lobby with a notice.
TEST_F(MatchEntry, FailedStartSpendsNothing) {
    struct Case {
        const char* name;
        // Runs just before its case and is not undone, so the cases that remove a model come last
        // and each enters a room that needs the model it removed.
        std::function<void()> breakIt;
        std::any body;
    } cases[] = {
        {"room in no list", [] {}, std::make_shared<RoomVo>("100199", 25, 25, true)},
        {"saved room no longer configured", [] {}, EnterGameVo::forRoom(100701, true, 25)},
        {"no 8-ball model",
         [this] {
             facade().removeProxy(NormalGameDataProxy::NAME);
             // The fixture holds a reference of its own; dropping it too leaves neither the facade
             // nor the fixture keeping the model alive.
             normal.reset();
         },
         room("100101")},
        {"no time-mode model",
         [this] {
             facade().removeProxy(TimeModeGameDataProxy::NAME);
             timeGame.reset();
         },
         room("119806")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        setPurse(1000, 5);
        const size_t records = player->storedSyncDatas().size();
        enter(c.body);
        // Long enough for the time-mode start as well, so a late scene change or a late charge
        // would be noticed.
        advance(420);
        EXPECT_EQ(player->self()->heart, 5);
        EXPECT_EQ(player->getCoins(), 1000);
        EXPECT_EQ(player->storedSyncDatas().size(), records);
        EXPECT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
        // No current game may be left behind, or code that asks for one would find a match that
        // never began.
        EXPECT_FALSE(AbstractGameDataProxy::proxy());
        ASSERT_TRUE(lastTips());
        EXPECT_EQ(lastTips()->tipsTxt, S::loadFailTips());
        for (const char* d : DIALOGS) EXPECT_FALSE(dialogShown(d)) << d;
        EXPECT_TRUE(logged("the game did not start"));
        backToLobby();
    }
}

TEST_F(MatchEntry, BodiesOtherThanARequestDoNothing) {
    setPurse(1000, 5);
    // An empty body, a room type given as text and a null room pointer: none of them is a request.
    for (std::any body : {std::any(), std::any(std::string("100101")), std::any(RoomVoPtr())}) {
        enter(body);
        // Waits out the start delay each time, so a start that was wrongly scheduled would still
        // be caught by the checks below.
        advance(310);
    }
    EXPECT_EQ(countOf(F::TRACKER_ACTION), 0u);
    EXPECT_EQ(player->self()->heart, 5);
}
