/*
 * Joins a TaskProxy and a PlayerProxy through their callbacks and checks that the player's sync
 * queue pays and advances the chains. Calls run both ways: queuing a finished record makes the
 * player ask for payment and the next task, and that payment comes back to the player as coins,
 * aim tools and new task ids. Tests either queue records made by reportLocalGame(), or hand the
 * player a new server record with setSelf(), and then compare both sides.
 */
#include <pugixml.hpp>

#include "billiard/model/TaskProxy.h"
#include "player/PlayerFixture.h"

namespace billiard::testing {
namespace {

const char* CHAINS = R"(<c>
<n>
  <task id="1" targetType="1" targetVal="1" awardType="2" awardVal="100" addExp="2" nextId="2"/>
  <task id="2" targetType="2" targetVal="2" awardType="12" awardVal="3" addExp="3" nextId="3"/>
  <task id="3" targetType="-1" targetVal="1" nextId="3"/>
</n>
<d>
  <task id="1" targetType="1" targetVal="2" awardType="10" awardVal="1" addExp="2" nextId="2"/>
  <task id="2" targetType="-1" targetVal="1" nextId="2"/>
</d>
</c>)";

// The sync queue of the player data on the real task chains: the chains' records are paid and
// advanced once, when they are queued.
struct TaskSyncQueue : PlayerFixture {
    void SetUp() override {
        PlayerFixture::SetUp();
        ASSERT_TRUE(doc.load_string(CHAINS));
        TaskEnv t;
        t.timers = &timers;
        t.wallClock = [this] { return wall; };
        // The callbacks reach player through this when they are called. They are set up before the
        // player is replaced further down, so a captured copy would go on paying the former one.
        t.coins = [this] { return player->getCoins(); };
        t.setCoins = [this](int32_t v) { player->setSelfCoins(v); };
        t.aimTools = [this] { return player->getAimTools(); };
        t.setAimTools = [this](const std::vector<int32_t>& v) { player->setAimTools(v); };
        t.updateNormalTaskInfo = [this](int32_t id, int32_t val) { player->updateNormalTaskInfo(id, val); };
        t.updateDailyTaskInfo = [this](int32_t id, int32_t val) { player->updateDailyTaskInfo(id, val); };
        t.send = [this](const std::string& n, std::any) { sent.push_back(n); };
        tasks = std::make_unique<TaskProxy>(t);
        std::vector<pugi::xml_node> n, d;
        for (auto x : doc.child("c").child("n").children("task")) n.push_back(x);
        for (auto x : doc.child("c").child("d").children("task")) d.push_back(x);
        tasks->initNormalTaskInfos(n);
        tasks->initDailyTaskInfos(d);
        // The daily task starts at 1 of 2 and the normal one needs a single game, so one game
        // finishes both.
        tasks->setTaskInfo(1, 0, 1, 1, 3600, std::nullopt);

        // The base fixture's player has none of the task callbacks. It is taken out first, so that
        // the new one can be registered under the same name.
        facade().removeProxy(PlayerProxy::NAME);
        PlayerEnv e = env();
        // true makes the task chain pay the award itself; with false it would only move on.
        e.payAndStartNextNormalTask = [this] { tasks->payAndStartNextNormalTask(true); };
        e.payAndStartNextDailyTask = [this] { tasks->payAndStartNextDailyTask(true); };
        e.currNormalTask = [this] {
            auto c = tasks->currNormalTask();
            return std::optional(std::make_pair(c->id, c->completeVal));
        };
        e.currDailyTask = [this] {
            auto c = tasks->currDailyTask();
            return std::optional(std::make_pair(c->id, c->completeVal));
        };
        e.setTaskInfo = [this](const UserInfoVo& u) {
            tasks->setTaskInfo(u.normalTaskId, u.normalTaskVal, u.dailyTaskId, u.dailyTaskVal,
                               u.dailyTaskLastTime, u.dailyTaskDate);
        };
        // Keeps the ids of the announced tasks, normal first; -1 stands for a chain with nothing
        // to announce.
        e.showTaskInfoOnTopTips = [this](int32_t n, int32_t d) { announced.push_back({n, d}); };
        player = std::make_shared<PlayerProxy>(store, e);
        facade().registerProxy(player);
        player->initLocalSelf();
    }
    void TearDown() override {
        // The task proxy was given a pointer to the timers, so it goes before the base fixture
        // takes things down.
        tasks.reset();
        PlayerFixture::TearDown();
    }
    // Plays one local game on chain 1 (normal) or 2 (daily) and wraps the reported task in a sync
    // record. It returns null when the game did not count, and it does not queue anything: payment
    // waits for addSyncDatas.
    SyncDatasVoPtr reportLocalGame(int type, bool win) {
        auto t = tasks->local8Ball(type, win);
        return t ? TaskProxy::taskSyncRecord(*t) : nullptr;
    }

    pugi::xml_document doc;
    std::unique_ptr<TaskProxy> tasks;
    std::vector<std::string> sent;
    std::vector<std::pair<int32_t, int32_t>> announced;
};

TEST_F(TaskSyncQueue, AFinishedTaskIsPaidAndAdvancedOnceWhenItsRecordIsQueued) {
    const int32_t coins = player->getCoins();
    // A lost game is enough, since both tasks have target type 1, which counts games played.
    auto normal = reportLocalGame(1, false);
    auto daily = reportLocalGame(2, false);
    ASSERT_TRUE(normal && daily);
    player->addSyncDatas({normal, daily});
    EXPECT_EQ(player->getCoins(), coins + 100);
    EXPECT_EQ(player->getAimTools()[0], 2);  // one golden added to the local 1
    EXPECT_EQ(tasks->currNormalTask()->id, 2);
    EXPECT_EQ(tasks->currDailyTask()->id, 2);
    EXPECT_EQ(player->self()->normalTaskId, 2);
    EXPECT_EQ(player->self()->dailyTaskId, 2);
    // The record still names the finished task 1 with its progress, although the chain is on task
    // 2 by now. The daily record carries the wall time in seconds as a third part.
    EXPECT_EQ(normal->datasText(), "1,1");
    EXPECT_EQ(daily->datasText(), "1,2," + std::to_string(wall / 1000));

    // Posting the stored records again pays nothing more.
    server->fault(0);
    player->addSyncDatas({});
    EXPECT_EQ(player->getCoins(), coins + 100);
    EXPECT_EQ(tasks->currNormalTask()->id, 2);
}

TEST_F(TaskSyncQueue, AnUnfinishedTaskOnlyReportsItsProgress) {
    // The normal task now needs two wins, and the daily chain stands on its end marker.
    tasks->setTaskInfo(2, 0, 2, 0, 3600, std::nullopt);
    const int32_t coins = player->getCoins();
    auto r = reportLocalGame(1, true);
    ASSERT_TRUE(r);
    player->addSyncDatas({r});
    EXPECT_EQ(r->datasText(), "2,1");
    EXPECT_EQ(player->getCoins(), coins);
    EXPECT_EQ(tasks->currNormalTask()->id, 2);
    // A loss moves nothing on a task that counts wins, so there is no record to queue.
    EXPECT_EQ(reportLocalGame(1, false), nullptr);
}

TEST_F(TaskSyncQueue, TheServersNextRecordAnnouncesATaskItMovedPastAndSetsTheChains) {
    auto u = user("1001");
    u->normalTaskId = 1;
    u->dailyTaskId = 1;
    player->setSelf(u);
    announced.clear();
    auto next = user("1001");
    next->normalTaskId = 2;
    next->dailyTaskId = 1;
    next->dailyTaskVal = 1;
    next->dailyTaskLastTime = 100;
    player->setSelf(next);
    ASSERT_EQ(announced.size(), 1u);
    // The normal chain went from 1 to 2, so task 1 is announced as done. The daily chain stayed on
    // task 1 and gives -1.
    EXPECT_EQ(announced[0], std::make_pair(1, -1));
    EXPECT_EQ(tasks->currNormalTask()->id, 2);
    EXPECT_EQ(tasks->currDailyTask()->completeVal, 1);
    // The 100 seconds left in the server record become the delay of the daily reset.
    EXPECT_EQ(tasks->resetDueInMs(), 100000);

    // A jump by two announces nothing.
    announced.clear();
    auto jump = user("1001");
    jump->normalTaskId = 4;
    jump->dailyTaskId = 1;
    player->setSelf(jump);
    EXPECT_TRUE(announced.empty());
}

}  // namespace
}  // namespace billiard::testing
