// The game over on the real task chains: the shell's services answer the game-over flow from
// TaskProxy, so local games report 301/302 in the result's batch and online values move the chains.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "../../model/game/MatchTestEnv.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/over/GameOverCommands.h"
#include "billiard/controller/init/ShellGameOverServices.h"
#include "billiard/model/TaskProxy.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

// Two chains, <n> for normal and <d> for daily tasks, linked by nextId. The last entry of each has
// target type -1 and names itself as next, so a chain never runs off its end.
const char* CHAINS = R"(<c>
<n>
  <task id="1" targetType="1" targetVal="1" awardType="2" awardVal="100" addExp="2" nextId="2"/>
  <task id="2" targetType="4" targetVal="2" awardType="2" awardVal="100" addExp="2" nextId="3"/>
  <task id="3" targetType="9" targetVal="3" awardType="2" awardVal="100" addExp="2" nextId="4"/>
  <task id="4" targetType="-1" targetVal="1" nextId="4"/>
</n>
<d>
  <task id="1" targetType="2" targetVal="2" awardType="2" awardVal="50" addExp="1" nextId="2"/>
  <task id="2" targetType="10" targetVal="2" awardType="2" awardVal="50" addExp="1" nextId="3"/>
  <task id="3" targetType="-1" targetVal="1" nextId="3"/>
</d>
</c>)";

// The shell's services with the result dialog recorded instead of opened.
struct RecordingShell : ShellGameOverServices {
    // Only this step is replaced. Queueing and task progress run the inherited code, which is what
    // the tests look at.
    void showGameOverDialog(const DialogGameOverVo& vo) override { dialogs.push_back(vo); }
};

// Joins the match environment, the registered game-over commands and a TaskProxy filled from
// CHAINS, so that one GAME_OVER notification runs the whole flow.
class ShellGameOver : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerGameOverCommands(facade());
        listen();
        ASSERT_TRUE(doc.load_string(CHAINS));
        TaskEnv env;
        env.timers = &timers;
        env.send = [](const std::string&, std::any) {};
        env.logError = [](const std::string&) {};
        tasks = std::make_unique<TaskProxy>(env);
        // These nodes are handles into doc, which is a fixture member and so stays alive as long
        // as the proxy.
        std::vector<pugi::xml_node> n, d;
        for (auto x : doc.child("c").child("n").children("task")) n.push_back(x);
        for (auto x : doc.child("c").child("d").children("task")) d.push_back(x);
        tasks->initNormalTaskInfos(n);
        tasks->initDailyTaskInfos(d);
        // A fixed wall time keeps the flow independent of the day the test runs.
        gs.fixedWallMs = 1700000000000;
        GameOverServices::install(&gs);
    }
    void TearDown() override {
        // The installed pointer leads to a fixture member, so it is cleared before the fixture
        // goes away.
        GameOverServices::install(nullptr);
        tasks.reset();
        MatchTestEnv::TearDown();
    }
    // Record types in queue order, so a comparison also checks that the game result comes before
    // its task reports.
    std::vector<int> queuedTypes() const {
        std::vector<int> out;
        for (const auto& r : gs.queued) out.push_back(r->dataType);
        return out;
    }

    // The timer service refers to the clock and the task proxy to the timers, so the declaration
    // order matters for construction and destruction.
    platform::VirtualClock clock{0};
    platform::TimerService timers{clock};
    pugi::xml_document doc;
    std::unique_ptr<TaskProxy> tasks;
    RecordingShell gs;
};

TEST_F(ShellGameOver, ALocalGameReportsItsTasksAfterTheResultAndShowsOnlyTheFinishedOnes) {
    struct Case {
        std::uint32_t room;
        std::string winner;
        int normalId, dailyId;
        std::vector<int> types;
        bool normalShown, dailyShown;
    };
    // In the first row normal task 1 reaches its target of 1 and is shown, while daily task 1
    // stands at 1 of 2 and is only reported. With winner "1" the daily task does not move, so 302
    // is absent. In the friend room normal task 2 gets to 1 of 2, and normal task 1 does not count
    // at all.
    const Case cases[] = {
        {LOCAL_ROOM, "0", 1, 1, {SC::SYNC_TYPE_POST_VS_ROBOT_GAME_RECORD, 301, 302}, true, false},
        {LOCAL_ROOM, "1", 1, 1, {SC::SYNC_TYPE_POST_VS_ROBOT_GAME_RECORD, 301}, true, false},
        {FRIEND_ROOM, "0", 2, 1, {SC::SYNC_TYPE_POST_VS_FRIEND_GAME_RECORD, 301}, false, false},
        {FRIEND_ROOM, "0", 1, 1, {SC::SYNC_TYPE_POST_VS_FRIEND_GAME_RECORD}, false, false},
    };
    for (const Case& c : cases) {
        gs.queued.clear();
        gs.dialogs.clear();
        // Both tasks restart at value 0, so progress from the previous row cannot finish a task in
        // this one.
        tasks->setTaskInfo(c.normalId, 0, c.dailyId, 0, 3600, std::nullopt);
        start(c.room, true, 100);
        GameOverVo vo;
        vo.gameOverType = 1;
        vo.winPlayerId = c.winner;
        vo.isLocal = true;
        facade().sendNotification(F::GAME_OVER, vo);
        EXPECT_EQ(queuedTypes(), c.types) << c.room << " " << c.winner;
        // Stops here if no dialog was recorded, because the next lines index the first one.
        ASSERT_EQ(gs.dialogs.size(), 1u);
        EXPECT_EQ(gs.dialogs[0].normalTaskVo != nullptr, c.normalShown) << c.room;
        EXPECT_EQ(gs.dialogs[0].dailyTaskVo != nullptr, c.dailyShown) << c.room;
    }
}

TEST_F(ShellGameOver, OnlineValuesMoveTheChainsWithoutLocalPayment) {
    // Normal task 3 starts at 1 of 3 and daily task 2 at 0 of 2.
    tasks->setTaskInfo(3, 1, 2, 0, 3600, std::nullopt);
    start(ONLINE_ROOM, false, 200);
    auto vo = GameOverVo{};
    vo.gameOverType = 1;
    vo.winPlayerId = svc.selfId;
    vo.userId = svc.selfId;
    vo.isLocal = false;
    // The first value is for the normal chain and the second for the daily one.
    vo.tasksInfo = {-1, 2};
    facade().sendNotification(F::GAME_OVER, vo);
    EXPECT_EQ(tasks->currNormalTask()->id, 3);
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 1) << "-1 leaves the chain alone";
    EXPECT_EQ(tasks->currDailyTask()->id, 3) << "a value at the target advances";
    EXPECT_TRUE(gs.queued.empty());
    ASSERT_FALSE(gs.dialogs.empty());
    ASSERT_TRUE(gs.dialogs.back().dailyTaskVo);
    // The dialog gets the finished daily task with its value of 2, although the chain has already
    // moved on to task 3.
    EXPECT_EQ(gs.dialogs.back().dailyTaskVo->completeVal, 2);
    EXPECT_FALSE(gs.dialogs.back().normalTaskVo);

    tasks->setTaskInfo(3, 0, 1, 0, 3600, std::nullopt);
    start(ONLINE_ROOM, false, 200);
    // Now the normal value 2 is below the target of 3, so it is stored without advancing, and -1
    // leaves the daily chain alone.
    vo.tasksInfo = {2, -1};
    facade().sendNotification(F::GAME_OVER, vo);
    EXPECT_EQ(tasks->currNormalTask()->id, 3);
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 2) << "a smaller value is only set";
}

}  // namespace
