/*
 * Drives the ways into and out of a game: resuming a save, giving up, replaying, the coin checks,
 * and the timed start sequences. A test sets up scripted services and a saved game or running
 * match, sends a notification or calls GameStartUtils, advances the fake event loop, then reads
 * the recorded notifications and service calls. Much of the state is static or shared (client
 * settings, the table, the installed services, the current game), so tests that change it must put
 * it back, and loops clear the game between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "../../../model/game/MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/controller/game/robot/RobotCommands.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/game/start/LocalGameCommands.h"
#include "billiard/controller/game/start/StartServices.h"
#include "billiard/game/HeadlessTable.h"
#include "billiard/model/game/CueAim.h"
#include "billiard/model/game/GameStartHooks.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "common/math/SeededRandom.h"
#include "platform/mvc/Facade.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;
using json = nlohmann::json;

namespace {

// What the game scene does with "NEXT_ROUND": the model starts the turn.
class SceneStandIn : public platform::mvc::Mediator {
  public:
    // The name is also the key under which the resume test removes this mediator between cases.
    SceneStandIn() : platform::mvc::Mediator("SceneStandIn") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {VarevedGameFacade::NEXT_ROUND};
    }
    // A notification without a NextRoundVo body, or one that comes when no game exists, is
    // ignored.
    void handleNotification(const platform::mvc::Notification& note) override {
        if (const auto* vo = note.bodyAs<NextRoundVo>())
            if (auto* g = NormalGameDataProxy::proxy()) g->startNextRound(*vo);
    }
};

// Adds the start commands and scripted room, coin and device services to the match environment.
// Tests that resume a save also get a headless table, so shots run to their end without a screen.
class StartTest : public MatchTestEnv {
  protected:
    // The base set-up comes first because the commands are registered on the facade it prepares.
    // The services are installed by address, so ss has to stay alive until TearDown uninstalls it.
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerMatchCommands(facade());
        registerRobotCommands(facade());
        registerStartCommands(facade());
        StartServices::install(&ss);
        for (auto room : {LOCAL_ROOM, FRIEND_ROOM, MULTIPLE_ROOM})
            ss.rooms[std::to_string(room)] = {100, 100, true, false};
        // Replaces the entry the loop above has just written for this room: entry now takes 1000
        // coins instead of 100.
        ss.rooms[std::to_string(MULTIPLE_ROOM)] = {50, 1000, true, true};
        ss.rooms[std::to_string(ONLINE_ROOM)] = {200, 200, false, false};
        ss.rooms["108003"] = {25, 25, false, false};
        common::Math2::setRandomSource(&rnd);
    }
    // Delayed hits are cancelled before the environment goes away, and the services are
    // uninstalled while ss still exists. The minimum coin value is static, so a test that raised
    // it to 10 would otherwise affect the next one.
    void TearDown() override {
        StartHittingBallWithVoCommand::killHitDelays();
        StartServices::install(nullptr);
        CC::setMIN_COIN(0);
        MatchTestEnv::TearDown();
    }

    // A saved game: the rack (16 entries) with a few balls off the table.
    json savedGame(std::uint32_t room, int robot) {
        json balls = json::array();
        for (int n = 1; n <= 15; ++n) {
            // Balls 3 and 12 are saved with state 3 but still carry coordinates, so a resume has
            // to put them at 0,0 itself. ResumeDetails checks this.
            const bool off = n == 3 || n == 12;
            balls.push_back(
                {{"state", off ? 3 : 1}, {"number", n}, {"x", 300 + 20 * (n % 8)}, {"y", 60 + 18 * n}});
        }
        // The cue ball is the sixteenth entry. A save with another number of entries is rejected,
        // as BadSavedGameOpensTheLobby shows.
        balls.push_back({{"state", 1}, {"number", 0}, {"x", 150}, {"y", 190}});
        // Fouls are keyed by user id, not by role. The total number of shots is the entry "2" of
        // hitCounts: the resume test expects 7, while the two players' counts add up to 6.
        // nextRound and hitBallData start as null, and a test fills in the one that describes its
        // moment of saving.
        return json{{"hash", "h"},
                    {"date", 0},
                    {"balls", balls},
                    {"hitBallData", nullptr},
                    {"nextRound", nullptr},
                    {"fouls", {{svc.selfId, json::array({2})}, {svc.opponentId, json::array()}}},
                    {"currCombo", 1},
                    {"maxCombo", 2},
                    {"robot", robot},
                    {"roomType", std::to_string(room)},
                    {"gameType", 10},
                    {"hitCounts", {{"0", 3}, {"1", 3}, {"2", 7}}},
                    {"passTime", 5000},
                    {"useAimTools", json::array({1, 0, 2})}};
    }

    // The mediators and the headless table must be listening before the check is sent, because the
    // resumed game announces its first turn through notifications. The body 0 means that no trick
    // link has to be opened.
    void resume(const json& saved) {
        facade().registerMediator(std::make_shared<SceneStandIn>());
        headless = std::make_unique<HeadlessTable>(loop, facade());
        listen();
        svc.localGameData = saved;
        facade().sendNotification(F::CHECK_LOCAL_GAME_DATA, 0);
    }

    // Installed by pointer in SetUp, so tests can change coins, hearts or rooms at any time and
    // the code under test sees it.
    StartServices ss;
    std::unique_ptr<HeadlessTable> headless;
    // The global random source points at this member; the fixed seed makes the draws repeatable.
    common::SeededRandom rnd{11};
};

// Every saved state comes back to a turn that can be played.
TEST_F(StartTest, ResumeFromEachSavedState) {
    // Each case fills one of nextRound and hitBallData: the first for a save between turns, the
    // second for a save in the middle of a shot. The shots start at 150,190, where savedGame puts
    // the cue ball, and their directions have length 1 (0.6 and 0.8 for the computer).
    struct Case {
        const char* name;
        std::uint32_t room;
        json nextRound, hitBallData;
        int expectedShooter;
        bool shotReplayed;
    } cases[] = {
        {"between turns", LOCAL_ROOM, {{"currUser", "0"}, {"freeBall", true}}, nullptr, 0, false},
        {"during the player's shot",
         LOCAL_ROOM,
         nullptr,
         {{"playerId", 0},
          {"gbpx", 0},
          {"gbpy", 0},
          {"gbpsx", 150},
          {"gbpsy", 190},
          {"vx", 1},
          {"vy", 0},
          {"pow", 40}},
         0,
         true},
        {"during the computer's shot",
         LOCAL_ROOM,
         nullptr,
         {{"playerId", 1},
          {"gbpx", 0},
          {"gbpy", 0},
          {"gbpsx", 150},
          {"gbpsy", 190},
          {"vx", 0.6},
          {"vy", 0.8},
          {"pow", 50}},
         1,
         true},
        {"multiple mode", MULTIPLE_ROOM, {{"currUser", "1"}, {"freeBall", false}}, nullptr, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json saved = savedGame(c.room, 4);
        saved["nextRound"] = c.nextRound;
        saved["hitBallData"] = c.hitBallData;
        // The multiples belong to the multiple mode alone, so the other cases leave the key out.
        if (c.room == MULTIPLE_ROOM) saved["multiples"] = json::array({2, 1, 0});
        resume(saved);
        auto* g = NormalGameDataProxy::proxy();
        ASSERT_NE(g, nullptr);
        // These values must be restored by the notification itself, before the loop has advanced
        // at all.
        EXPECT_EQ(g->getTotalHittingBallCount(), 7);
        EXPECT_EQ(g->localGameAimTools(), (std::array<int, 3>{1, 0, 2}));
        EXPECT_EQ(g->robotLevel(), 4);
        EXPECT_EQ(g->comboBall(), 1);
        EXPECT_EQ(billiard::gameTable().balls.size(), 16u);
        // Twelve seconds in steps of 33 ms give a replayed shot time to roll out and the following
        // turn time to begin.
        loop.advance(12000, 33);
        EXPECT_GE(recorder->count(F::BEGIN_HITTING_BALL), 1u);
        // The count of remaining shots is announced when a shot is played, which happens when the
        // saved one is repeated or the computer has the turn. A human turn between shots just
        // waits, so nothing may be announced there.
        EXPECT_EQ(recorder->count(F::UPDATE_REVIEW_LEFT_SHOTS) > 0, c.shotReplayed || c.expectedShooter == 1);
        EXPECT_FALSE(svc.localGameData.has_value());  // taken up, then deleted
        if (c.room == MULTIPLE_ROOM) {
            EXPECT_TRUE(g->isMultipleMode());
        }
        // Reset for the next case.
        StartHittingBallWithVoCommand::killHitDelays();
        AbstractGameDataProxy::clearGameData();
        MatchSchedule::cancelAll();
        // The next resume creates its own headless table and registers its mediators again, so the
        // old ones have to be gone by then.
        headless.reset();
        facade().removeMediator("SceneStandIn");
        facade().removeMediator(recorder->getMediatorName());
    }
}

TEST_F(StartTest, ResumeDetails) {
    json saved = savedGame(LOCAL_ROOM, 2);
    saved["nextRound"] = {{"currUser", "0"}, {"freeBall", false}};
    saved["closeDatas"] = json::array({1, 0});  // role 1 holds balls 1..7
    resume(saved);
    auto* g = NormalGameDataProxy::proxy();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isClose8Ball());
    EXPECT_EQ(g->getCloseData(), (std::vector<int>{1, 0}));
    // The save lists this foul under the user id of the player; after the resume it is found under
    // role 0.
    EXPECT_EQ(g->getFaultDatasByRole(0).value_or(std::vector<int>{}), (std::vector<int>{2}));
    for (const auto& b : billiard::gameTable().balls) {
        if (b->number() == 3 || b->number() == 12) {
            // The saved coordinates of the two potted balls are dropped. Ball 3, for instance, was
            // stored at 360,114.
            EXPECT_EQ(b->state(), 3);
            EXPECT_EQ(b->positionX(), 0);
            EXPECT_EQ(b->positionY(), 0);
        }
    }
    // Review recording before the start, orientations randomised.
    const auto names = recorder->names();
    // A name that was never sent gets the length of the list as its index, so a missing shuffle
    // makes the comparison below fail.
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at(F::RANDOM_ROLL_TABLE_BALLS), at(F::START_PLAY_GAME));
    EXPECT_NE(std::find(ss.calls.begin(), ss.calls.end(), "startReviewRecording"), ss.calls.end());
}

// Negative counts in a save (a damaged or edited store) resume as 0, never as a wrapped count.
TEST_F(StartTest, ResumeReadsNegativeCountsAsZero) {
    json saved = savedGame(LOCAL_ROOM, -3);
    saved["nextRound"] = {{"currUser", "0"}, {"freeBall", false}};
    // Replaces the whole object, so the two players' own counts are missing as well as the total
    // being negative.
    saved["hitCounts"] = {{"2", -5}};
    // Each entry is corrected by itself: -1 and -7 become 0 while the 2 between them is kept.
    saved["useAimTools"] = json::array({-1, 2, -7});
    saved["currCombo"] = -2;
    saved["maxCombo"] = -9;
    resume(saved);
    auto* g = NormalGameDataProxy::proxy();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getTotalHittingBallCount(), 0);
    EXPECT_EQ(g->localGameAimTools(), (std::array<int, 3>{0, 2, 0}));
    EXPECT_EQ(g->robotLevel(), 0);
    EXPECT_EQ(g->comboBall(), 0);
    EXPECT_EQ(g->getMaxComboBall(), 0);
}

// Sixteen entries that do not make a rack (no cue ball, repeated or impossible numbers, entries
// that are no objects) still resume onto a table without a crash.
TEST_F(StartTest, OddBallEntriesInASaveDoNotCrash) {
    json saved = savedGame(LOCAL_ROOM, 2);
    saved["nextRound"] = {{"currUser", "0"}, {"freeBall", false}};
    json balls = json::array();
    // Thirteen copies of ball 5 plus the three entries below make sixteen, so the save passes the
    // check on the number of entries and the contents get read.
    for (int i = 0; i < 13; ++i) balls.push_back({{"state", 1}, {"number", 5}, {"x", 300}, {"y", 200}});
    // The coordinates are finite, but squaring 1e300 overflows a double to infinity. One unchecked
    // distance could spread that to other balls, which the closing loop looks for.
    balls.push_back({{"state", 1}, {"number", 99}, {"x", 1e300}, {"y", -1e300}});
    balls.push_back({{"state", 7}, {"number", -4}});
    balls.push_back(17);
    saved["balls"] = balls;
    resume(saved);
    loop.advance(3000, 33);
    ASSERT_NE(NormalGameDataProxy::proxy(), nullptr);
    // None of the entries is number 0, yet the table must still end up with a cue ball.
    EXPECT_TRUE(billiard::gameTable().guideBall);
    for (const auto& b : billiard::gameTable().balls) {
        EXPECT_TRUE(std::isfinite(b->positionX()) && std::isfinite(b->positionY())) << b->number();
    }
}

TEST_F(StartTest, BadSavedGameOpensTheLobby) {
    listen();
    json saved = savedGame(LOCAL_ROOM, 2);
    // Fifteen entries are left, which is not a full rack.
    saved["balls"].erase(0);
    svc.localGameData = saved;
    // The 42 is a trick id from a link. It has to survive the failed resume and be opened over the
    // lobby.
    facade().sendNotification(F::CHECK_LOCAL_GAME_DATA, 42);
    EXPECT_FALSE(svc.localGameData.has_value());
    EXPECT_EQ(*recorder->lastBody<std::string>(F::CHANGE_SCENE), "LOBBY");
    EXPECT_NE(std::find(ss.calls.begin(), ss.calls.end(), "showPlayTrick 42"), ss.calls.end());
    EXPECT_EQ(NormalGameDataProxy::proxy(), nullptr);
}

TEST_F(StartTest, ALinksWrongTrickIdOpensTheDetailForItsNotice) {
    listen();
    // A negative id is turned into 0 when the detail is opened, while a 0 in the notification
    // itself opens nothing.
    facade().sendNotification(F::CHECK_LOCAL_GAME_DATA, -1);
    EXPECT_NE(std::find(ss.calls.begin(), ss.calls.end(), "showPlayTrick 0"), ss.calls.end());
    ss.calls.clear();
    facade().sendNotification(F::CHECK_LOCAL_GAME_DATA, 0);  // no link: nothing opens
    EXPECT_EQ(std::count_if(ss.calls.begin(), ss.calls.end(),
                            [](const std::string& c) { return c.rfind("showPlayTrick", 0) == 0; }),
              0);
}

// A save of a room the configuration no longer has (or of an online room) is discarded: the
// lobby opens and nothing is resumed.
TEST_F(StartTest, SavedGameOfARoomInNoLocalListIsDiscarded) {
    listen();
    svc.echoErrors = false;
    // 101099 is in none of the room lists filled by SetUp; the online room is listed there, but
    // not as a local one.
    for (std::uint32_t room : {101099u, ONLINE_ROOM}) {
        SCOPED_TRACE(room);
        recorder->clear();
        svc.localGameData = savedGame(room, 2);
        facade().sendNotification(F::CHECK_LOCAL_GAME_DATA, 0);
        EXPECT_FALSE(svc.localGameData.has_value());
        EXPECT_EQ(*recorder->lastBody<std::string>(F::CHANGE_SCENE), "LOBBY");
        EXPECT_EQ(NormalGameDataProxy::proxy(), nullptr);
        // The discard is also reported as an error, so a lost save leaves a trace.
        ASSERT_FALSE(svc.errors.empty());
        EXPECT_NE(svc.errors.back().find("is in no local room list"), std::string::npos);
    }
}

TEST_F(StartTest, GiveUpCosts) {
    listen();
    // The data text holds the room, then the coins lost if there are any, then after the semicolon
    // the aim tools used. In the multiple room the cost of 650 appears both in the text and in the
    // balance: 10000 - 650 = 9350.
    struct Case {
        std::uint32_t room;
        std::vector<int> multiples;
        int type;
        std::string data;
        int coinsTaken;
    } cases[] = {
        {LOCAL_ROOM, {}, SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_GAME, "101001;1,0,2", 0},
        {MULTIPLE_ROOM, {2, 1, 0}, SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_MULTIP_GAME, "101501,650;1,0,2", 650},
    };
    for (const auto& c : cases) {
        ss.queued.clear();
        ss.coins = 10000;
        start(c.room, true, 50);
        if (!c.multiples.empty()) game->setMultiples(c.multiples);
        // Given after the start so that the counts belong to the game being given up. They must
        // appear in the queued text as 1,0,2 and be zero afterwards.
        game->setLocalGameAimTools({1, 0, 2});
        recorder->clear();
        // Read before the notification so that the check is on the increase, whatever the record
        // held before.
        const int lostBefore = records->getLocalRoomRecrod(std::to_string(c.room)).lost;
        facade().sendNotification(F::GIVE_UP_LOCAL_GAME);
        // A give-up is a loss on the room's tile; the wins stay.
        EXPECT_EQ(records->getLocalRoomRecrod(std::to_string(c.room)).lost, lostBefore + 1);
        EXPECT_EQ(records->getLocalRoomRecrod(std::to_string(c.room)).win, 0);
        ASSERT_EQ(ss.queued.size(), 1u);
        EXPECT_EQ(ss.queued[0]->dataType, c.type);
        EXPECT_EQ(ss.queued[0]->datasText(), c.data);
        // The loss travels in the data text; the record itself grants no coins.
        EXPECT_EQ(ss.queued[0]->getCoins, 0);
        EXPECT_EQ(ss.coins, 10000 - c.coinsTaken);
        EXPECT_EQ(game->localGameAimTools(), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(recorder->count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
        AbstractGameDataProxy::clearGameData();
    }
    // A same-device friend game has no loser to count.
    start(FRIEND_ROOM, true, 100);
    facade().sendNotification(F::GIVE_UP_LOCAL_GAME);
    EXPECT_EQ(records->getLocalRoomRecrod(std::to_string(FRIEND_ROOM)).lost, 0);
    AbstractGameDataProxy::clearGameData();
    // Online games are not given up here.
    start(ONLINE_ROOM, false, 200);
    // The friend game just above may have queued a record of its own, so the list is emptied to
    // make the check about the online game.
    ss.queued.clear();
    facade().sendNotification(F::GIVE_UP_LOCAL_GAME);
    EXPECT_TRUE(ss.queued.empty());
}

// With the player data in place, the give-up goes into its queue, which takes the cost.
TEST_F(StartTest, GiveUpReachesThePlayerData) {
    auto server = std::make_shared<ScriptedRemotingTransport>();
    // The client is one shared instance, so a previous one is dropped before this test installs
    // its scripted transport.
    RemotingClient::destroy();
    RemotingClient::create("http://lobby/amf", "https://lobby/amf", server, loop.timers());
    PlayerEnv env;
    // The proxy gets its clocks, random numbers and starting values through these functions. Fixed
    // answers keep the test repeatable: 1000 coins and 2 hearts for the local player.
    env.msClock = [this] { return clock->nowMs(); };
    env.wallClock = [] { return std::int64_t{1700000000000}; };
    env.random = [] { return 0.5; };
    env.timers = &loop.timers();
    env.localUserId = [] { return std::string("2001"); };
    env.localUsername = [] { return std::string("Jo"); };
    env.localGoldenCoin = [] { return 1000; };
    env.localHeart = [] { return 2; };
    env.getLocalAimTools = [] { return std::vector<std::int32_t>{0, 0, 0}; };
    auto player = std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>(), env);
    facade().registerProxy(player);
    player->initLocalSelf();
    player->initLocalComputer();
    // Once the player proxy is registered, the services answer from it and not from their own
    // field, which still holds 100000.
    EXPECT_EQ(ss.selfCoins(), 1000);
    EXPECT_EQ(ss.hearts(), 2);
    ss.useComputerAsOpponent();
    ASSERT_TRUE(player->opponent());
    EXPECT_EQ(player->opponent()->userId, "1");

    start(MULTIPLE_ROOM, true, 50);
    game->setMultiples({2, 1, 0});
    facade().sendNotification(F::GIVE_UP_LOCAL_GAME);
    const auto stored = player->storedSyncDatas();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->dataType, SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_MULTIP_GAME);
    // The stored record carries a hash of 32 characters.
    EXPECT_EQ(stored[0]->hash().size(), 32u);
    // The same 650 coins as in GiveUpCosts, now taken from the player data: 1000 - 650 = 350.
    EXPECT_EQ(player->getCoins(), 350);
    EXPECT_EQ(ss.coins, 100000);  // not taken a second time by the stand-in
    EXPECT_EQ(server->count(), 1u);
    // The proxy outlives the test on the facade unless it is removed, and its clock function
    // captures the fixture. It goes before the client that it was set up with.
    facade().removeProxy(PlayerProxy::NAME);
    RemotingClient::destroy();
}

TEST_F(StartTest, ReplayChecks) {
    listen();
    CC::setMIN_COIN(10);
    // The local room asks for 100 coins and the client minimum is 10. So 500 coins are enough, 50
    // give a tip, and exactly 10 already count as broke and open the other dialog. An online room
    // needs no heart, which is why 0 hearts still lead into the game there.
    struct Case {
        const char* name;
        std::uint32_t room;
        bool local;
        int coins, hearts;
        const char* expected;  // the notification that tells what happened
    } cases[] = {
        {"enough coins, one heart", LOCAL_ROOM, true, 500, 1, F::ENTER_GAME_BY_TYPE},
        {"no heart", LOCAL_ROOM, true, 500, 0, F::SHOW_TOP_TIPS},
        {"short of the room minimum", LOCAL_ROOM, true, 50, 3, F::SHOW_TOP_TIPS},
        {"at the client minimum", LOCAL_ROOM, true, 10, 3, F::SHOW_BREAK_DIALOG},
        {"online room", ONLINE_ROOM, false, 500, 0, F::ENTER_GAME_BY_TYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ss.coins = c.coins;
        ss.heartCount = c.hearts;
        start(c.room, c.local, 100);
        recorder->clear();
        GameOverVo over;
        over.isLocal = c.local;
        facade().sendNotification(F::REPLAY_GAME, over);
        EXPECT_EQ(recorder->count(c.expected), 1u);
        AbstractGameDataProxy::clearGameData();
    }
    // Online vs-friend game whose creator left (close code 67): back to the lobby with the notice.
    svc.texts["vfCreaterQuit"] = "The creator left";
    // A lost connection with this close code must stop the replay before it tries to join the
    // friend room again.
    ss.connected = false;
    ss.lastCloseCode = 67;
    ss.coins = 500;
    start(108003, false, 25);
    recorder->clear();
    facade().sendNotification(F::REPLAY_GAME, GameOverVo{});
    EXPECT_EQ(recorder->count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    ASSERT_NE(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS), nullptr);
    EXPECT_EQ(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS)->tipsTxt, "The creator left");
    EXPECT_EQ(recorder->count(F::JOIN_VS_FRIEND_ROOM), 0u);
}

TEST_F(StartTest, RoomEntryCoinCheck) {
    listen();
    CC::setMIN_COIN(10);
    // The placeholder appears twice to check that each occurrence is replaced, not just the first.
    svc.texts["topTipNotCoinMultiple"] = "Need {val} coins ({val})";
    // The last three numbers are the expected counts of tips, break dialogs and scene changes.
    // With 5 coins inside a running game the dialog is not enough: the player is also sent back to
    // the lobby. Someone already in the lobby gets no scene change.
    struct Case {
        std::string room;
        int coins;
        bool result;
        std::string scene;
        size_t tips, breaks, lobby;
    } cases[] = {
        {"101001", 100, true, "LOBBY", 0, 0, 0}, {"101001", 50, false, "LOBBY", 1, 0, 0},
        {"101001", 10, false, "LOBBY", 0, 1, 0}, {"101001", 5, false, "GAMEMAIN_NORMAL", 0, 1, 1},
        {"999999", 0, true, "LOBBY", 0, 0, 0},  // not catalogued: minimum -1
    };
    for (const auto& c : cases) {
        ss.coins = c.coins;
        ss.scene = c.scene;
        recorder->clear();
        EXPECT_EQ(GameStartUtils::checkHasEnoughCoins(c.room, "Enter" + c.room), c.result)
            << c.room << " " << c.coins;
        EXPECT_EQ(recorder->count(F::SHOW_TOP_TIPS), c.tips);
        EXPECT_EQ(recorder->count(F::SHOW_BREAK_DIALOG), c.breaks);
        EXPECT_EQ(recorder->count(F::CHANGE_SCENE), c.lobby);
    }
    // 20 coins are above the client minimum of 10 but below the 1000 of this room, so the tip is
    // chosen and not the break dialog.
    ss.coins = 20;
    recorder->clear();
    GameStartUtils::checkHasEnoughCoins(std::to_string(MULTIPLE_ROOM), "x");
    EXPECT_EQ(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS)->tipsTxt, "Need 1000 coins (1000)");
}

TEST_F(StartTest, VersionNumbersDoNotWrap) {
    // The first part counts 1000000000, the second 10000000 and the third 100000. So 1.24.1 gives
    // 1000000000 + 240000000 + 100000 = 1240100000. A part that is not a number counts as 0: 1.x.5
    // gives 1000500000.
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {{"1.24.1", 1240100000LL},  {"2.0", 2000000000LL},   {"2.15.0", 2150000000LL},
                 {"3.99.99", 3999900000LL}, {"1.x.5", 1000500000LL}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(GameStartUtils::getVerInt(c.text), c.value) << c.text;
    // 2150000000 against 2149900000. The first is beyond the 32-bit limit of 2147483647, so in an
    // int it would turn negative and the newer version would compare as older.
    EXPECT_GT(GameStartUtils::getVerInt("2.15.0"), GameStartUtils::getVerInt("2.14.99"));
    EXPECT_GT(GameStartUtils::getVerInt("2.15.0"), static_cast<std::int64_t>(INT32_MAX));
    // A part too long for its place gives -1 and a logged error, so it cannot spill into the
    // places above.
    EXPECT_EQ(GameStartUtils::getVerInt("1.2.99999999"), -1);
    EXPECT_FALSE(svc.errors.empty());

    // Text that names no known system, or has no number after it, gives -1. Windows is given the
    // fixed value 6 whatever its own version is.
    EXPECT_EQ(GameStartUtils::getIOSMainVer("iPhone OS 7.1.2"), 7);
    EXPECT_EQ(GameStartUtils::getIOSMainVer("Windows 10"), 6);
    EXPECT_EQ(GameStartUtils::getIOSMainVer("Linux 5"), -1);
    EXPECT_EQ(GameStartUtils::getIOSMainVer("iPhone"), -1);
    EXPECT_EQ(GameStartUtils::getIOSFullVer("iPhone OS 7.1.2").value_or(""), "7.1.2");
}

TEST_F(StartTest, ClientVersion) {
    SC::setCLIENT_OS_VERSION(std::string("1"));
    CC::setClientDeviceType(22);
    CC::setLANG("en");
    CC::setIsPcVer(false);
    GameStartUtils::initVerData("160324", "150411", "150411");
    // The parts are the client version, the device version, and the dates joined with the
    // language. The middle number of the device version follows the device type: 22 here and 12 in
    // the next run. In the PC run it is 0, the value passed as the last argument.
    EXPECT_EQ(CC::clientFullVerStr(), "1.24.1_1.22.3_160324.150411:en.150411_1");
    // The same weighting as getVerInt: 1.24.1 becomes 1240100000.
    EXPECT_EQ(CC::clientVerInt(), 1240100000);
    SC::setCLIENT_OS_VERSION(std::string(SC::_CLIENT_TYPE_IOS));
    CC::setClientDeviceType(12);
    GameStartUtils::initVerData("160324", "150411", "150411");
    EXPECT_EQ(CC::clientFullVerStr(), "1.24.1_2.12.3_160324.150411:en.150411");
    CC::setIsPcVer(true);
    GameStartUtils::initVerData("160324", "150411", "150411", 0);
    EXPECT_EQ(CC::clientFullVerStr(), "1.24.1_2.0.3_160324.150411:en.160423_1");
    // These settings are static and would change the version text and the performance test in
    // later tests.
    CC::setIsPcVer(false);
    SC::setCLIENT_OS_VERSION(std::nullopt);
}

TEST_F(StartTest, PerformanceTest) {
    // The seconds are what each drawing run takes. A run of 2.0 or less passes with scale 1, 2.4
    // and 2.5 earn a second run, and 3.2 fails at once with -1. A second run has to reach the
    // limit too: 1.9 passes and 2.1 fails. The result lists the runs separated by semicolons, then
    // the scale after the colon.
    struct Case {
        std::vector<double> seconds;
        const char* result;
        double scale;
    } cases[] = {
        {{2.5, 1.9}, "12,2,2.5;12,2,1.9:1", 1},
        {{3.2}, "12,2,3.2:-1", -1},
        {{2.0}, "12,2,2:1", 1},
        {{2.4, 2.1}, "12,2,2.4;12,2,2.1:-1", -1},
    };
    for (const auto& c : cases) {
        // A stored scale would skip the test altogether, so each case begins with an empty store.
        svc.store = json::object();
        ss.drawSeconds = c.seconds;
        ss.drawRuns = 0;
        GameStartUtils::testPerform();
        EXPECT_EQ(GameStartUtils::postAns2(), c.result);
        EXPECT_EQ(svc.store["cn_BALL_SCALE"], c.scale);
        EXPECT_EQ(svc.store["ANS_STEP_2"], c.result);
        // Shows that the second run happens only when the first one calls for it.
        EXPECT_EQ(ss.drawRuns, static_cast<int>(c.seconds.size()));
    }
    // Once stored, later starts only read the scale.
    ss.drawRuns = 0;
    GameStartUtils::testPerform();
    EXPECT_EQ(ss.drawRuns, 0);

    // A first-generation iPad stores its scale without a test run.
    SC::setCLIENT_OS_VERSION(std::string(SC::_CLIENT_TYPE_IOS));
    ss.os = "iPad1,1 OS 5";
    svc.store = json::object();
    GameStartUtils::testPerform();
    // Nothing stands before the colon because no run was made.
    EXPECT_EQ(GameStartUtils::postAns2(), ":1.5");
    EXPECT_EQ(svc.store["cn_BALL_SCALE"], 1.5);
    EXPECT_EQ(ss.drawRuns, 0);
    SC::setCLIENT_OS_VERSION(std::nullopt);
}

TEST_F(StartTest, TimeModeStartSequence) {
    listen();
    // With true the dialog is shown and play waits for the user; false below starts the game by
    // itself.
    GameStartUtils::startTimeModeGame(std::nullopt, true);
    ASSERT_GE(ss.calls.size(), 2u);
    EXPECT_EQ(ss.calls[0], "applyTableSettings");
    EXPECT_EQ(ss.calls[1], "showTimeModeStartDialog");
    // The scene changes after 100 ms: nothing yet at 90 ms, done by 110 ms.
    loop.advance(90, 10);
    EXPECT_EQ(recorder->count(F::CHANGE_SCENE), 0u);
    loop.advance(20, 10);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::CHANGE_SCENE), "GAMEMAIN_TIME");
    EXPECT_EQ(recorder->count(F::INIT_8_BALL_GAME_BALLS), 1u);
    EXPECT_EQ(recorder->count(F::START_PLAY_GAME), 0u);  // the dialog's play button starts it
    // The replay button starts without the dialog.
    recorder->clear();
    GameStartUtils::startTimeModeGame(std::nullopt, false);
    loop.advance(200, 10);
    auto names = recorder->names();
    auto play = std::find(names.begin(), names.end(), F::START_PLAY_GAME);
    ASSERT_NE(play, names.end());
    // The two notifications must be direct neighbours, so nothing may be sent between the start of
    // play and the start of the clock.
    EXPECT_EQ(*(play + 1), F::START_TIMEMODE_GAME);
}

// The lobby and the dialogs reach these sequences only through the hooks the start commands
// leave on the facade; a hook must act as the sequence itself.
TEST_F(StartTest, ScreensReachTheStartSequencesThroughTheFacadeHooks) {
    listen();
    CC::setMIN_COIN(10);
    auto& hooks = GameStartHooks::of(facade());
    ASSERT_TRUE(hooks.checkHasEnoughCoins);
    ASSERT_TRUE(hooks.startTimeModeGame);
    ss.scene = "LOBBY";
    // 100 coins just meet the room minimum. 50 fall short of it but stay above the client minimum
    // of 10, so the refusal shows as one tip.
    for (const auto& [coins, enough] : {std::pair{100, true}, std::pair{50, false}}) {
        ss.coins = coins;
        recorder->clear();
        EXPECT_EQ(hooks.checkHasEnoughCoins("101001", "Enter Vs Friend Room"), enough) << coins;
        EXPECT_EQ(recorder->count(F::SHOW_TOP_TIPS), enough ? 0u : 1u) << coins;
    }
    recorder->clear();
    ss.calls.clear();
    // Called without arguments, the hook takes the path without the dialog, so play starts once
    // the scene has changed.
    hooks.startTimeModeGame();
    ASSERT_FALSE(ss.calls.empty());
    EXPECT_EQ(ss.calls[0], "applyTableSettings");
    EXPECT_EQ(std::count(ss.calls.begin(), ss.calls.end(), "showTimeModeStartDialog"), 0);
    loop.advance(200, 10);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::CHANGE_SCENE), "GAMEMAIN_TIME");
    EXPECT_EQ(recorder->count(F::START_PLAY_GAME), 1u);

    // On a facade where no start commands were registered the hooks are empty functions. Callers
    // must test a hook before calling it, since calling an empty one throws.
    platform::mvc::Facade bare;
    EXPECT_FALSE(GameStartHooks::of(bare).checkHasEnoughCoins);
}

TEST_F(StartTest, DeviceReportRetriesAfterAFailureOrTimeOut) {
    svc.store = json::object();
    ss.ans1Result = 0;  // refused
    GameStartUtils::postAnalyics();
    // A refused first step stores no key, and the missing key is what makes the next call try
    // again.
    EXPECT_FALSE(svc.store.contains("ANS_STEP_1"));
    ss.ans1Result = 1;
    svc.store["ANS_STEP_2"] = "12,2,1:1";
    GameStartUtils::postAnalyics();
    EXPECT_EQ(svc.store["ANS_STEP_1"], "uuid-2");
    // The sent text is replaced by an empty one and the key stays, so the report is marked as
    // done.
    EXPECT_EQ(svc.store["ANS_STEP_2"], "");

    // A server that never answers: the time-out ends the step with an error and keeps the keys.
    class Silent : public StartServices {
      public:
        // Keeps the callback without calling it, which lets the test deliver the answer after the
        // time-out has passed.
        void postAns2(const std::string&, const std::string&,
                      std::function<void(std::optional<int>)> done) override {
            kept = std::move(done);
        }
        std::function<void(std::optional<int>)> kept;
    } silent;
    StartServices::install(&silent);
    svc.store["ANS_STEP_2"] = "text";
    GameStartUtils::postAnalyics();
    loop.advance(GameStartUtils::REPORT_TIMEOUT_MS + 100, 100);
    EXPECT_FALSE(svc.errors.empty());
    // Had the answer counted, the text would have been emptied as in the successful report above.
    // Keeping it lets a later start send it again.
    silent.kept(1);  // a late answer is ignored
    EXPECT_EQ(svc.store["ANS_STEP_2"], "text");
    // The silent object is local to this test, so the installed pointer has to change before it
    // goes out of scope.
    StartServices::install(&ss);
}

TEST_F(StartTest, InitialAssetsFinishOnceOrFailByTimeOut) {
    int finished = 0;
    std::vector<std::string> errors;
    // With nothing to load, the finish callback runs during the call itself, without a turn of the
    // loop.
    GameStartUtils::loadInitAssets({}, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    listen();
    GameStartUtils::loadInitAssets(
        {"a.swf", "b.swf"}, [&] { ++finished; }, nullptr, "", "26-12-27");
    EXPECT_EQ(finished, 2);
    // The client version and dates are added to the file name as a query, so a new release asks
    // for a different address and does not get an old cached file.
    EXPECT_NE(std::find(ss.calls.begin(), ss.calls.end(), "loadLibrary b.swf?1.24.1_160423_1_26-12-27"),
              ss.calls.end());
    EXPECT_EQ(*recorder->lastBody<int>(F::UPDATE_LOADING_PRECENT), 36);
    // From here no library finishes loading, so the time-out is what ends the wait. It must report
    // one error and leave the finish count at 2.
    ss.libraryLoads = false;
    GameStartUtils::loadInitAssets(
        {"c.swf"}, [&] { ++finished; }, [&](const std::string& e) { errors.push_back(e); });
    loop.advance(GameStartUtils::LIBRARY_TIMEOUT_MS + 100, 100);
    EXPECT_EQ(finished, 2);
    ASSERT_EQ(errors.size(), 1u);
}

TEST_F(StartTest, StartSequences) {
    listen();
    // A new local multiple-mode game: no start, its dialog stays open.
    start(MULTIPLE_ROOM, true, 50);
    // The services report this dialog as the open one. The two starts below differ in whether it
    // is closed again.
    ss.startDialog = "StartGameMultipleModeMedaitor";
    GameStartUtils::startNormalGame(std::nullopt, false, false);
    loop.advance(1000, 10);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::CHANGE_SCENE), "GAMEMAIN_NORMAL");
    EXPECT_EQ(recorder->count(F::START_PLAY_GAME), 0u);
    EXPECT_EQ(recorder->count(F::UNSHOW_DIALOG), 0u);
    AbstractGameDataProxy::clearGameData();
    // The same dialog of an online game closes 500 ms later.
    start(ONLINE_ROOM, false, 200);
    recorder->clear();
    // Play starts during the call, while the dialog is left to a timer: still open after 490 ms,
    // closed by 510 ms.
    GameStartUtils::startNormalGame(std::nullopt, true, true);
    EXPECT_EQ(recorder->count(F::START_PLAY_GAME), 1u);
    loop.advance(490, 10);
    EXPECT_EQ(recorder->count(F::UNSHOW_DIALOG), 0u);
    loop.advance(20, 10);
    EXPECT_EQ(recorder->count(F::UNSHOW_DIALOG), 1u);
    EXPECT_FALSE(svc.gameOverFlag);
}

TEST_F(StartTest, FineTurnOfTheAim) {
    listen();
    table->initBalls(0, {}, ball(0, 100, 100));
    // The aim is a vector of length 2 along the x axis, which makes the expected point easy to
    // work out.
    billiard::gameTable().guideBall->setVelocity(2, 0);
    // The argument is in thousandths of a radian, so 10 turns the aim by 0.01. The announced point
    // is the cue ball plus the turned vector, about 102.0 and 100.02, and the length of 2 is kept.
    CueAim::updateCueVelo(10);
    auto p = *recorder->lastBody<common::Vector2D>(F::UPDATE_CUE_VELOCITY_WITH_POSITION);
    EXPECT_NEAR(p.x, 100 + 2 * std::cos(0.01), 1e-6);
    EXPECT_NEAR(p.y, 100 + 2 * std::sin(0.01), 1e-6);
}

TEST_F(StartTest, RandomOrientationKeepsPositions) {
    table->initBalls(2, {ball(1, 300, 200), ball(2, 330, 200)}, ball(0, 100, 100));
    facade().sendNotification(F::RANDOM_ROLL_TABLE_BALLS);
    EXPECT_EQ(billiard::gameTable().balls[0]->positionX(), 300);
    // Turning a ball changes its orientation alone. A leftover spin would set it rolling when the
    // next shot is simulated.
    EXPECT_EQ(billiard::gameTable().balls[0]->wX(), 0);
    EXPECT_EQ(billiard::gameTable().guideBall->rotation().n11, 1);  // the cue ball is not turned
    EXPECT_EQ(billiard::gameTable().guideBall->rotation().n12, 0);
    // An object ball is turned (draws of 0,0 for both are possible, but not for two balls).
    const auto& r1 = billiard::gameTable().balls[0]->rotation();
    const auto& r2 = billiard::gameTable().balls[1]->rotation();
    // An untouched rotation has 1 in this element, so one ball with another value proves that the
    // shuffle ran.
    EXPECT_TRUE(r1.n11 != 1 || r2.n11 != 1);
}

}  // namespace
