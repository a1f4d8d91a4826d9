/*
 * Sends GAME_OVER through the facade and checks what the registered commands leave behind. The
 * body's type and the room started beforehand choose the path: local results queue sync records,
 * online results take the player's values from the server's answer, a provisional verdict is only
 * shown, and time mode builds its record from its own proxy. The effects are read from the
 * installed GameOverServices (queued records, coins, experience, dialogs, named calls) and from
 * the recorder. Since the game data is static, tests that play several games in a row clear or
 * reinitialise it between them.
 */
#include <gtest/gtest.h>

#include "../../../model/game/MatchTestEnv.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/over/GameOverCommand.h"
#include "billiard/controller/game/over/GameOverCommands.h"
#include "billiard/controller/game/over/GameOverServices.h"
#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/game/time/TimeModeGameOverVo.h"
#include "billiard/model/player/PlayerProxy.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

// Installs gs by pointer for each test, so a test can change its fields at any time and the
// commands see the change. TearDown clears the pointer before the base environment goes away.
class GameOverTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerGameOverCommands(facade());
        listen();
        GameOverServices::install(&gs);
        // A fixed wall clock makes the times and hashes in the records repeatable.
        gs.fixedWallMs = 1700000000000;
        gs.bets = {{std::to_string(LOCAL_ROOM), 100},
                   {std::to_string(ONLINE_ROOM), 200},
                   {std::to_string(MULTIPLE_ROOM), 50},
                   {std::to_string(FRIEND_ROOM), 0}};
    }
    void TearDown() override {
        GameOverServices::install(nullptr);
        MatchTestEnv::TearDown();
    }

    // Builds a verdict. Local games name the winner by seat, "0" or "1", while online games use a
    // user id; the local flag has to match the room that was started.
    GameOverVo verdict(int type, const std::string& winner, int coin, bool local = true) {
        GameOverVo vo;
        vo.gameOverType = type;
        vo.winPlayerId = winner;
        vo.winCoin = coin;
        vo.isLocal = local;
        return vo;
    }
    // Decodes the payload as a receiver would, so the AMF form is tested too. at() throws when
    // fewer records were queued than expected.
    std::shared_ptr<GameRecordVo> recordOf(size_t i) const {
        return GameRecordVo::fromAmf(gs.queued.at(i)->datas);
    }

    GameOverServices gs;
};

// One local result per record type with its coin change.
TEST_F(GameOverTest, LocalResultRecords) {
    // The expected gameOver keeps the verdict type as its size and shows the outcome in its sign:
    // type 3 won by seat 1 gives -3, type 1 won by seat 0 gives 1. Only the multiple-mode row
    // moves the own coins, 100000 + 650 = 100650; the games against the computer carry 100 or -100
    // in the record but leave the balance at 100000.
    struct Case {
        const char* name;
        std::uint32_t room;
        int type;
        std::string winner;
        int stake;
        int syncType;
        int gameOver;
        int coins;  // the record's coin change
        int ownCoinsAfter;
    } cases[] = {
        {"loss to the computer by verdict 3", LOCAL_ROOM, 3, "1", 100,
         SC::SYNC_TYPE_POST_VS_ROBOT_GAME_RECORD, -3, -100, 100000},
        {"win against the computer", LOCAL_ROOM, 1, "0", 100, SC::SYNC_TYPE_POST_VS_ROBOT_GAME_RECORD, 1, 100,
         100000},
        {"friend game won by seat 1", FRIEND_ROOM, 4, "1", 0, SC::SYNC_TYPE_POST_VS_FRIEND_GAME_RECORD, -4, 0,
         100000},
        {"multiple-mode win", MULTIPLE_ROOM, 1, "0", 650, SC::SYNC_TYPE_POST_UNLIMITED_GAME_RECORD, 1, 650,
         100650},
    };
    for (const auto& c : cases) {
        // Assigning in place resets coins, queue and dialogs to their defaults while the installed
        // pointer stays valid.
        gs = GameOverServices{};
        gs.fixedWallMs = 1;
        start(c.room, true, c.stake);
        // The first two counts must reappear as goldenAims 1 and silverAims 2, and the model's own
        // counts must be back at zero afterwards.
        game->setLocalGameAimTools({1, 2, 0});
        facade().sendNotification(F::GAME_OVER, verdict(c.type, c.winner, c.stake));
        ASSERT_EQ(gs.queued.size(), 1u) << c.name;
        const auto& r = *gs.queued[0];
        EXPECT_EQ(r.dataType, c.syncType) << c.name;
        EXPECT_EQ(r.isWin, c.gameOver > 0) << c.name;
        EXPECT_EQ(r.getCoins, c.coins) << c.name;
        EXPECT_EQ(r.roomType, std::to_string(c.room)) << c.name;
        EXPECT_TRUE(r.hasHash()) << c.name;
        auto rec = recordOf(0);
        ASSERT_TRUE(rec) << c.name;
        EXPECT_EQ(rec->gameOver, c.gameOver) << c.name;
        EXPECT_EQ(rec->goldenAims, 1) << c.name;
        EXPECT_EQ(rec->silverAims, 2) << c.name;
        // An MD5 digest written in hex has 32 digits.
        EXPECT_EQ(rec->hash.size(), 32u) << c.name;
        EXPECT_EQ(gs.coins, c.ownCoinsAfter) << c.name;
        EXPECT_EQ(game->localGameAimTools(), (std::array<int, 3>{0, 0, 0})) << c.name;
        ASSERT_EQ(gs.dialogs.size(), 1u) << c.name;
        EXPECT_FALSE(gs.dialogs[0].isTimeMode);
        // Drops the static game data so that the next row starts from a new model.
        AbstractGameDataProxy::clearGameData();
    }
}

TEST_F(GameOverTest, TasksAreSyncedButOnlyFinishedOnesShown) {
    start(LOCAL_ROOM, true, 100);
    // The normal task stands at 5 of 5 and is worth 3 experience; the daily one stands at 1 of 4
    // and would be worth 2.
    gs.normalTask = std::make_shared<TaskInfoVo>(TaskInfoVo{7, 1, 5, 5, 3});
    gs.dailyTask = std::make_shared<TaskInfoVo>(TaskInfoVo{9, 2, 1, 4, 2});
    facade().sendNotification(F::GAME_OVER, verdict(1, "0", 100));
    // The game record comes first, then the normal task, then the daily one.
    ASSERT_EQ(gs.queued.size(), 3u);
    EXPECT_EQ(gs.queued[1]->dataType, SC::SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK);
    EXPECT_EQ(gs.queued[2]->dataType, SC::SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK);
    ASSERT_EQ(gs.dialogs.size(), 1u);
    EXPECT_TRUE(gs.dialogs[0].normalTaskVo);
    EXPECT_FALSE(gs.dialogs[0].dailyTaskVo);
    // The unfinished daily task adds nothing, so the sum is 3 and not 5.
    EXPECT_EQ(gs.exp, 3);  // the finished task's experience
    EXPECT_EQ(recorder->count(F::CHECK_LEVEL_UP_AWARD), 1u);
}

// The task records carry the whole task, so that the player data can pay a finished one and
// post its progress; record hashes start with the own user name.
TEST_F(GameOverTest, TaskRecordsReachThePlayerData) {
    auto server = std::make_shared<ScriptedRemotingTransport>();
    // The client is a static instance, so one left from earlier is removed before this test's
    // transport and timers go in.
    RemotingClient::destroy();
    RemotingClient::create("http://lobby/amf", "https://lobby/amf", server, loop.timers());
    int normalPaid = 0, dailyPaid = 0;
    // Clocks, random numbers and the local account are fixed here. The two pay callbacks only
    // count, which shows which task the player data regards as finished.
    PlayerEnv env;
    env.msClock = [this] { return clock->nowMs(); };
    env.wallClock = [] { return std::int64_t{1700000000000}; };
    env.random = [] { return 0.25; };
    env.timers = &loop.timers();
    env.localUserId = [] { return std::string("2001"); };
    env.localUsername = [] { return std::string("Jo"); };
    env.localGoldenCoin = [] { return 1000; };
    env.getLocalAimTools = [] { return std::vector<std::int32_t>{0, 0, 0}; };
    env.payAndStartNextNormalTask = [&] { ++normalPaid; };
    env.payAndStartNextDailyTask = [&] { ++dailyPaid; };
    auto player = std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>(), env);
    facade().registerProxy(player);
    player->initLocalSelf();

    // Every draw is 0.125 above the last, starting from 0.5, so the first gives 0.625 and the
    // second 0.75. This makes the order of draws visible in the hashes below. The variable hides
    // the fixture's gs, so it has to be installed in its place.
    struct FixedRandom : GameOverServices {
        mutable double next = 0.5;
        double randomUnit() const override { return next += 0.125; }
    } gs;
    GameOverServices::install(&gs);
    start(MULTIPLE_ROOM, true, 300);
    gs.fixedWallMs = 1700000000000;
    gs.normalTask = std::make_shared<TaskInfoVo>(TaskInfoVo{7, 1, 5, 5, 3});  // finished
    gs.dailyTask = std::make_shared<TaskInfoVo>(TaskInfoVo{9, 2, 1, 4, 2});   // advanced only
    facade().sendNotification(F::GAME_OVER, verdict(1, "0", 300));

    const auto stored = player->storedSyncDatas();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]->dataType, SC::SYNC_TYPE_POST_UNLIMITED_GAME_RECORD);
    EXPECT_EQ(stored[1]->dataType, SC::SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK);
    // The text holds the task id and its progress, here task 7 at 5.
    EXPECT_EQ(stored[1]->datasText(), "7,5");
    EXPECT_EQ(stored[2]->dataType, SC::SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK);
    // The daily text also ends with the wall time in whole seconds: 1700000000000 ms / 1000 =
    // 1700000000.
    EXPECT_EQ(stored[2]->datasText(), "9,1,1700000000");
    EXPECT_EQ(normalPaid, 1);
    EXPECT_EQ(dailyPaid, 0);
    // The account opened with 1000 coins and the win is worth 300.
    EXPECT_EQ(player->getCoins(), 1300);  // the player data booked the multiple-mode win
    EXPECT_EQ(gs.coins, 100000);          // and the stand-in did not book it a second time
    EXPECT_EQ(server->count(), 1u);       // posted
    EXPECT_EQ(player->self()->exp, 3);    // the finished task's experience

    // The game record's hash starts with the user id, the sync record's with the user name.
    ASSERT_EQ(gs.queued.size(), 3u);
    auto rec = GameRecordVo::fromAmf(gs.queued[0]->datas);
    ASSERT_TRUE(rec);
    // The parts are joined without separators, and their order is part of the result. The game
    // record takes the first random draw, 0.625.
    EXPECT_EQ(rec->hash, Md5::hex(svc.selfId + rec->roomName + std::to_string(rec->gameTime) + "0,0,0" +
                                  std::to_string(rec->comboInPockets) + "1700000000000" + "0.625"));
    // The sync record is hashed second and so takes 0.75; it also mixes in the virtual clock's
    // time, which must not advance before this check.
    EXPECT_EQ(gs.queued[0]->hash(),
              Md5::hex("Jo" + std::to_string(clock->nowMs()) + "1700000000000" + "0.75"));
    // The environment's callbacks refer to locals of this test, so the proxy must leave the facade
    // before they go out of scope.
    facade().removeProxy(PlayerProxy::NAME);
    RemotingClient::destroy();
}

TEST_F(GameOverTest, RatingAskedThreeSecondsAfterALocalWin) {
    gs.rateAfterWins = 1;
    start(LOCAL_ROOM, true, 100);
    facade().sendNotification(F::GAME_OVER, verdict(1, "0", 100));
    // The two advances stop at 2990 ms and 3010 ms, on either side of the three-second mark.
    loop.advance(2990, 10);
    EXPECT_EQ(std::count(gs.calls.begin(), gs.calls.end(), "showRateDialog"), 0);
    loop.advance(20, 10);
    EXPECT_EQ(std::count(gs.calls.begin(), gs.calls.end(), "showRateDialog"), 1);
}

// A server result without the player's booked values is pending: won or lost, the coins stay as
// last booked, the player is told, and the lobby's record of the player is asked for.
TEST_F(GameOverTest, APendingOnlineResultMovesNoCoinsAndSaysSo) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // gs is not replaced between the two passes, so its lists and the recorder are emptied by
        // hand; the coin balance carries over and is therefore compared with its value just before
        // the notification.
        gs.dialogs.clear();
        gs.calls.clear();
        recorder->clear();
        start(ONLINE_ROOM, false, 200);
        // userId is left unset here, unlike in the booked case below. The 999 must give way to the
        // stake of 200 given to start().
        auto vo = verdict(1, won ? svc.selfId : svc.opponentId, 999, false);  // disagrees with the room
        vo.winExp = 4;
        const int before = gs.coins;
        facade().sendNotification(F::GAME_OVER, vo);
        EXPECT_EQ(gs.coins, before);
        ASSERT_EQ(gs.dialogs.size(), 1u);
        EXPECT_TRUE(gs.dialogs[0].isResultPending);
        EXPECT_FALSE(gs.dialogs[0].isProvisional);
        EXPECT_EQ(gs.dialogs[0].gameOverVo->winCoin, 200) << "the room's stake, for the record";
        EXPECT_NE(std::find(gs.calls.begin(), gs.calls.end(), "requestUserRecord"), gs.calls.end());
        ASSERT_EQ(recorder->count(F::SHOW_TOP_TIPS), 1u);
        EXPECT_EQ(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS)->tipsTxt, S::topTipsResultPending());
        EXPECT_TRUE(gs.queued.empty());
        AbstractGameDataProxy::clearGameData();
    }
}

// Booked: the player's values come with the result and nothing is pending.
TEST_F(GameOverTest, OnlineResultBookedWithTheRoomsStake) {
    start(ONLINE_ROOM, false, 200);
    auto vo = verdict(1, svc.selfId, 999, false);
    vo.userId = svc.selfId;
    vo.coin = 5400;
    vo.winExp = 4;
    facade().sendNotification(F::GAME_OVER, vo);
    // The server's coin value replaces the balance of 100000 and is not added to it.
    EXPECT_EQ(gs.coins, 5400);
    ASSERT_EQ(gs.dialogs.size(), 1u);
    EXPECT_EQ(gs.dialogs[0].gameOverVo->winCoin, 200);
    EXPECT_FALSE(gs.dialogs[0].isResultPending);
    EXPECT_EQ(recorder->count(F::SHOW_TOP_TIPS), 0u);
    EXPECT_TRUE(gs.queued.empty());
    EXPECT_EQ(gs.exp, 4);
}

TEST_F(GameOverTest, OnlineLossWithOwnDataAndFinishedTask) {
    start(ONLINE_ROOM, false, 200);
    // The task starts at 0 of 6 and is worth 5 experience. The first entry of tasksInfo below
    // brings it to 6, which finishes it.
    gs.currNormalTask = std::make_shared<TaskInfoVo>(TaskInfoVo{3, 1, 0, 6, 5});
    auto vo = verdict(2, svc.opponentId, 200, false);
    vo.userId = svc.selfId;
    vo.coin = 1234;
    vo.diamonds = 8;
    vo.aimTools = {1, 1, 1};
    vo.tasksInfo = {6, -1};
    vo.lostExp = 2;
    facade().sendNotification(F::GAME_OVER, vo);
    EXPECT_EQ(gs.coins, 1234);
    EXPECT_EQ(gs.diamonds, 8);
    ASSERT_TRUE(gs.dialogs[0].normalTaskVo);
    EXPECT_EQ(gs.dialogs[0].normalTaskVo->completeVal, 6);
    EXPECT_NE(std::find(gs.calls.begin(), gs.calls.end(), "payAndStartNextTask 1 nopay"), gs.calls.end());
    // lostExp 2 plus the finished task's 5 gives 7.
    EXPECT_EQ(gs.exp, 7);
    EXPECT_EQ(recorder->count(F::CHECK_LEVEL_UP_AWARD), 1u);
}

// The 3000 ms stand-in verdict is shown but books no coins; the server's record is asked for.
TEST_F(GameOverTest, ProvisionalVerdictChangesNoCoins) {
    start(ONLINE_ROOM, false, 200);
    const int before = gs.coins;
    // The wrapper type alone marks the verdict as provisional; the verdict inside is an ordinary
    // win. Its winExp of 5 must not be credited either.
    ProvisionalGameOverVo p{verdict(1, svc.selfId, 200, false)};
    p.vo.winExp = 5;
    facade().sendNotification(F::GAME_OVER, p);
    EXPECT_EQ(gs.coins, before);
    EXPECT_EQ(gs.exp, 0);
    ASSERT_EQ(gs.dialogs.size(), 1u);
    EXPECT_TRUE(gs.dialogs[0].isProvisional);
    EXPECT_NE(std::find(gs.calls.begin(), gs.calls.end(), "requestUserRecord"), gs.calls.end());
    EXPECT_TRUE(gs.queued.empty());
}

TEST_F(GameOverTest, HalfFailedApplicationIsAnErrorAndAsksForTheRecord) {
    start(ONLINE_ROOM, false, 200);
    // The failure strikes partway through applying the player's values. What was applied earlier
    // is not rolled back, so the diamonds stay at 3 and the requested record has to settle the
    // rest.
    gs.failApplying = true;
    auto vo = verdict(1, svc.selfId, 200, false);
    vo.userId = svc.selfId;
    vo.diamonds = 3;
    facade().sendNotification(F::GAME_OVER, vo);
    EXPECT_EQ(gs.diamonds, 3);  // applied before the failure
    EXPECT_FALSE(svc.errors.empty());
    EXPECT_NE(std::find(gs.calls.begin(), gs.calls.end(), "requestUserRecord"), gs.calls.end());
    EXPECT_EQ(gs.dialogs.size(), 1u);  // the dialog still opens
}

TEST_F(GameOverTest, NoBodyOnlyStopsTheShow) {
    start(LOCAL_ROOM, true, 100);
    facade().sendNotification(F::GAME_OVER);
    // A body of an unexpected type is treated like a missing one: no record and no dialog.
    facade().sendNotification(F::GAME_OVER, 5);
    EXPECT_TRUE(gs.queued.empty());
    EXPECT_TRUE(gs.dialogs.empty());
}

TEST_F(GameOverTest, TimeModeRecordAndHighScore) {
    svc.rooms["119806"] = {2, 1, 3, 2};
    auto config = std::make_shared<TimeModeConfigProxy>();
    config->initShipped();
    // tm receives a raw pointer to config, so config must stay alive as long as tm is in use.
    auto tm = std::make_shared<TimeModeGameDataProxy>(config.get());
    facade().registerProxy(config);
    facade().registerProxy(tm);
    // Sets a best score of 200, so that the 400 reached below counts as a new one.
    config->saveGameRecord(200, 10, 1, 1, 1, 1, 1, 1);
    TimeModeGameDataProxy::initGameData(EnterGameVo::forRoom(119806, true));
    tm->moveFinish();
    tm->targetBallInPocket({1, 0, false, false});
    tm->targetBallInPocket({2, 0, false, false});
    tm->moveFinish();  // 200 x 2 = 400
    // The body carries no score; the record's values come from the time mode proxy's running game.
    facade().sendNotification(F::GAME_OVER, TimeModeGameOverVo{});
    ASSERT_EQ(gs.queued.size(), 1u);
    EXPECT_EQ(gs.queued[0]->dataType, SC::SYNC_TYPE_POST_TIME_MODE_GAME_RECORD);
    EXPECT_EQ(gs.queued[0]->getCoins, 0);
    auto rec = recordOf(0);
    EXPECT_EQ(rec->score, 400);
    EXPECT_EQ(rec->multiple, 20);
    EXPECT_EQ(rec->otherDatas, "2,1,1,1");
    EXPECT_EQ(rec->gameOver, 0);
    ASSERT_EQ(gs.dialogs.size(), 1u);
    EXPECT_TRUE(gs.dialogs[0].isTimeMode);
    EXPECT_TRUE(gs.dialogs[0].isNewHight);
    // The new best is saved as part of handling the result, which is why the identical second game
    // meets 400 and not 200.
    EXPECT_EQ(config->getHighScore(), 400);
    // Equal to the best is not a new best.
    TimeModeGameDataProxy::initGameData(EnterGameVo::forRoom(119806, true));
    tm->moveFinish();
    for (int n = 1; n <= 2; ++n) tm->targetBallInPocket({n, 0, false, false});
    tm->moveFinish();
    facade().sendNotification(F::GAME_OVER, TimeModeGameOverVo{});
    // The first game's dialog is still in the list, so the second one is read from the end.
    EXPECT_FALSE(gs.dialogs.back().isNewHight);
}

}  // namespace
