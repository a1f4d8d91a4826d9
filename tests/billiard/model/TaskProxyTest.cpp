/*
 * Drives the normal and the daily task chain through TaskProxy, with its surroundings replaced by
 * lambdas on the fixture. Time has two sources that run() moves together: a virtual clock for
 * timers and a wall value for dates. Saved state is one AmfValue, which storeState() fills before
 * initLocalTaskData() reads it, while setTaskInfo() puts both chains on given tasks as a server
 * record would. From there the tests follow progress by game result, payment and the move to the
 * next task, the daily reset, and the tips that announce finished tasks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "platform/core/Clock.h"

namespace billiard {
namespace {

using platform::AmfValue;

constexpr int64_t DAY = 86400000;
// 2026-03-10 10:00:00 UTC; the test calendar is UTC.
constexpr int64_t MORNING = 1773136800000;

// Each chain ends in a row with targetType -1 whose nextId is its own id: the end marker. The
// normal chain has one task for each target type from 1 to 9, but not in id order: task 4 has type
// 6 and task 6 has type 4. The case tables below go by task id.
const char* CHAINS = R"(<config>
<normalTasks>
  <task id="1" targetType="1" targetVal="2" awardType="2" awardVal="100" addExp="2" nextId="2"/>
  <task id="2" targetType="2" targetVal="1" awardType="12" awardVal="3" addExp="3" nextId="3"/>
  <task id="3" targetType="3" targetVal="3" awardType="10" awardVal="1" addExp="1" nextId="4"/>
  <task id="4" targetType="6" targetVal="1" awardType="11" awardVal="2" addExp="1" nextId="5"/>
  <task id="5" targetType="7" targetVal="5" awardType="2" awardVal="50" addExp="1" nextId="6"/>
  <task id="6" targetType="4" targetVal="1" awardType="0" awardVal="0" addExp="0" nextId="7"/>
  <task id="7" targetType="5" targetVal="3000" awardType="2" awardVal="10" addExp="1" nextId="8"/>
  <task id="8" targetType="8" targetVal="2" awardType="2" awardVal="10" addExp="1" nextId="9"/>
  <task id="9" targetType="9" targetVal="2" awardType="2" awardVal="10" addExp="1" nextId="10"/>
  <task id="10" targetType="-1" targetVal="1" nextId="10"/>
</normalTasks>
<dailyTasks>
  <task id="1" targetType="1" targetVal="3" awardType="2" awardVal="150" addExp="2" nextId="2"/>
  <task id="2" targetType="2" targetVal="2" awardType="12" awardVal="1" addExp="2" nextId="3"/>
  <task id="3" targetType="-1" targetVal="1" nextId="3"/>
</dailyTasks>
</config>)";

class TaskProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(doc.load_string(CHAINS));
        TaskEnv env;
        env.wallClock = [this] { return wall; };
        env.timers = &timers;
        // Whole days since the epoch are compared, so two times at 23:59 and 00:01 UTC are two
        // days even though they are two minutes apart.
        env.isSameDay = [](int64_t a, int64_t b) { return a / DAY == b / DAY; };
        // Counts to 23:59:59, not to midnight. At MORNING, 36000000 ms into the day, it gives
        // (86400000 - 1000 - 36000000) / 1000 = 50399 s. Within the last second the division
        // truncates to 0, so the result is not negative.
        env.secondsToDayEnd = [](int64_t d) { return static_cast<int32_t>((DAY - 1000 - d % DAY) / 1000); };
        env.loadState = [this] { return stored; };
        env.saveState = [this](const AmfValue& v) {
            stored = v;
            ++saves;
        };
        env.aimToolUsed = [this] { return aimUsed; };
        env.maxComboBall = [this] { return combo; };
        env.coins = [this] { return coins; };
        env.setCoins = [this](int32_t v) { coins = v; };
        env.aimTools = [this] { return tools; };
        env.setAimTools = [this](const std::vector<int32_t>& v) { tools = v; };
        env.updateNormalTaskInfo = [this](int32_t id, int32_t val) { playerNormal = {id, val}; };
        env.updateDailyTaskInfo = [this](int32_t id, int32_t val) { playerDaily = {id, val}; };
        env.resetLocalGameLeft = [this] { ++gameLeftResets; };
        // Flattens a notification into one text, its name followed by the tip text or the number
        // it carries. The pointer form of any_cast gives null for another type, so a note with a
        // different body is kept by name alone. The virtual time is kept with it for the tests on
        // tip timing.
        env.send = [this](const std::string& n, std::any body) {
            std::string s = n;
            if (auto* t = std::any_cast<TopTipsVo>(&body)) s += " " + t->tipsTxt;
            if (auto* i = std::any_cast<int>(&body)) s += " " + std::to_string(*i);
            sent.push_back({clock.nowMs(), s});
        };
        env.logError = [this](const std::string& l) { errors.push_back(l); };
        tasks = std::make_unique<TaskProxy>(env);
        tasks->initNormalTaskInfos(nodes("normalTasks"));
        tasks->initDailyTaskInfos(nodes("dailyTasks"));
    }
    std::vector<pugi::xml_node> nodes(const char* section) {
        std::vector<pugi::xml_node> out;
        for (auto n : doc.child("config").child(section).children("task")) out.push_back(n);
        return out;
    }
    // Both times move before the timers run, so a callback sees the end of the step, not the
    // moment it was due. Tests that check the time of a tip therefore take many small steps.
    void run(int64_t ms) {
        clock.advance(ms);
        wall += ms;
        timers.runDue();
    }
    const AmfValue* field(const char* k) const {
        return stored.type() == AmfValue::Type::Object ? stored.asObject()->get(k) : nullptr;
    }
    // -999 marks a field that is absent or not a number. It differs from the values the tests
    // expect, so an absent field fails a comparison instead of passing as 0.
    int32_t intField(const char* k) const {
        auto* v = field(k);
        return v && v->isNumber() ? static_cast<int32_t>(v->toNumber()) : -999;
    }
    // Without left the record looks like one saved by a purely local start. With it the server
    // date and the seconds left are added, the server date being the same moment as the local one.
    void storeState(int32_t ntid, int32_t ntval, int32_t dtid, int32_t dtval, int64_t localDate,
                    std::optional<int32_t> left = std::nullopt) {
        auto o = platform::makeAmfObject();
        o->dynamic = true;
        o->set("ntid", ntid);
        o->set("ntval", ntval);
        o->set("dtid", dtid);
        o->set("dtval", dtval);
        o->set("dtLocalDate", platform::AmfDate{static_cast<double>(localDate)});
        if (left) {
            o->set("dtServerDate", platform::AmfDate{static_cast<double>(localDate)});
            o->set("dtLeft", *left);
        }
        stored = AmfValue(o);
    }
    // Starts with both chains on these tasks (as a server record would set them).
    void startOn(int32_t normalId, int32_t normalVal, int32_t dailyId = 1, int32_t dailyVal = 0) {
        // An hour is left of the server day, so the daily reset does not fall due while a test
        // plays its games.
        tasks->setTaskInfo(normalId, normalVal, dailyId, dailyVal, 3600, double(MORNING));
    }

    pugi::xml_document doc;
    platform::VirtualClock clock{0};
    // Built on clock, so it must be declared after it.
    platform::TimerService timers{clock};
    int64_t wall = MORNING;
    AmfValue stored;
    int saves = 0;
    bool aimUsed = false;
    int32_t combo = 0;
    int32_t coins = 1000;
    // Golden, silver and bronze, in that order: award types 10, 11 and 12 pay into index 0, 1 and
    // 2.
    std::vector<int32_t> tools{0, 0, 0};
    std::pair<int32_t, int32_t> playerNormal{-1, -1}, playerDaily{-1, -1};
    int gameLeftResets = 0;
    std::vector<std::pair<int64_t, std::string>> sent;
    std::vector<std::string> errors;
    // Declared last and so destroyed first, while the timers and the members its callbacks refer
    // to are still alive.
    std::unique_ptr<TaskProxy> tasks;
};

TEST_F(TaskProxyTest, ChainsAreReadByPositionAndEveryLookupIsAFreshCopy) {
    EXPECT_EQ(tasks->chainLength(1), 10);
    EXPECT_EQ(tasks->chainLength(2), 3);
    auto t = tasks->getNormalTaskInfoById(2);
    EXPECT_EQ(t->id, 2);
    // type is the chain, 1 for the normal one, and not the target type, which is 2 for this task.
    EXPECT_EQ(t->type, 1);
    EXPECT_EQ(t->targetType, 2);
    EXPECT_EQ(t->award1Type, 12);
    EXPECT_EQ(t->award1Val, 3);
    EXPECT_EQ(t->addExp, 3);
    EXPECT_EQ(t->nextId, 3);
    // Progress written to a looked-up task must not reach the chain, or a task would start partly
    // done the next time it is looked up.
    t->completeVal = 9;
    EXPECT_EQ(tasks->getNormalTaskInfoById(2)->completeVal, 0);
    EXPECT_EQ(tasks->getDailyTaskInfoById(3)->targetType, -1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TaskProxyTest, AnIdOutsideTheChainReadsAsItsEndMarkerAndIsLogged) {
    // Valid ids run from 1 to 10. Values below and above both give the last row, id 10, so the
    // caller gets a task that cannot be counted or paid.
    for (int32_t id : {0, -3, 11, 1000}) {
        errors.clear();
        auto t = tasks->getNormalTaskInfoById(id);
        EXPECT_EQ(t->id, 10) << id;
        EXPECT_TRUE(tasks->isEndMarker(*t));
        EXPECT_EQ(errors.size(), 1u) << id;
    }
}

TEST_F(TaskProxyTest, TheFirstStartStoresBothChainsAtTaskOneAndResetsAtOnceThenDaily) {
    tasks->initLocalTaskData();
    EXPECT_EQ(tasks->currNormalTask()->id, 1);
    EXPECT_EQ(tasks->currDailyTask()->id, 1);
    EXPECT_EQ(intField("ntid"), 1);
    EXPECT_EQ(intField("dtval"), 0);
    ASSERT_NE(field("dtLocalDate"), nullptr);
    EXPECT_EQ(field("dtServerDate"), nullptr);
    // With nothing stored the reset is due at once. run(0) fires it without moving time, and the
    // next one is set a full day later, not at the end of the calendar day.
    EXPECT_EQ(tasks->resetDueInMs(), 0);
    run(0);
    EXPECT_EQ(gameLeftResets, 1);
    EXPECT_EQ(tasks->resetDueInMs(), DAY);
}

TEST_F(TaskProxyTest, TheNextDayWithoutAServerDateStartsTheDailyChainAgain) {
    // Saved one day earlier with both chains under way. Only the daily chain goes back to task 1;
    // the normal task keeps its progress, and the local date moves to today.
    storeState(4, 1, 2, 1, MORNING - DAY);
    tasks->initLocalTaskData();
    EXPECT_EQ(tasks->currNormalTask()->id, 4);
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 1);
    EXPECT_EQ(tasks->currDailyTask()->id, 1);
    EXPECT_EQ(intField("dtid"), 1);
    EXPECT_EQ(intField("ntid"), 4);
    EXPECT_EQ(field("dtLocalDate")->asDate().ms, double(MORNING));
    // 10:00 UTC: 13 h 59 min 59 s to the end of the day.
    EXPECT_EQ(tasks->resetDueInMs(), (14 * 3600 - 1) * 1000);
}

TEST_F(TaskProxyTest, TheSameDayWithoutAServerDateKeepsTheDailyTask) {
    // One hour earlier, 09:00, is still the same UTC day. Nothing needs changing, so nothing is
    // saved either.
    storeState(4, 1, 2, 1, MORNING - 3600000);
    tasks->initLocalTaskData();
    EXPECT_EQ(tasks->currDailyTask()->id, 2);
    EXPECT_EQ(tasks->currDailyTask()->completeVal, 1);
    EXPECT_EQ(saves, 0);
}

TEST_F(TaskProxyTest, TheServerDayEndsOnlyAfterMoreThanItsSecondsLeft) {
    struct Case {
        int64_t elapsedSec;
        bool expired;
    };
    // The record had 600 s left. After exactly 600 s the day still counts as running, with a reset
    // due in 0 ms. After 601 s it has ended: the daily chain restarts, the server fields are
    // dropped and the local calendar decides the next reset.
    for (Case c : {Case{600, false}, Case{601, true}}) {
        storeState(3, 2, 2, 1, MORNING - c.elapsedSec * 1000, 600);
        tasks->initLocalTaskData();
        if (c.expired) {
            EXPECT_EQ(tasks->currDailyTask()->id, 1) << c.elapsedSec;
            EXPECT_EQ(field("dtServerDate"), nullptr);
            EXPECT_EQ(field("dtLeft"), nullptr);
            EXPECT_EQ(intField("dtid"), 1);
            EXPECT_EQ(tasks->resetDueInMs(), (14 * 3600 - 1) * 1000);
        } else {
            EXPECT_EQ(tasks->currDailyTask()->id, 2) << c.elapsedSec;
            EXPECT_EQ(tasks->resetDueInMs(), 0);
        }
        EXPECT_EQ(tasks->currNormalTask()->id, 3);
    }
}

TEST_F(TaskProxyTest, TheTimedResetKeepsTheServerDateAndTimeLeft) {
    storeState(3, 2, 2, 1, MORNING - 1000, 600);
    tasks->initLocalTaskData();
    // The record is 1 s old with 600 s left, so 599 s remain and this step reaches exactly the
    // moment the timer is due.
    run(599000);
    EXPECT_EQ(tasks->currDailyTask()->id, 1);
    EXPECT_EQ(tasks->currNormalTask()->id, 3);
    // Unlike a day found to be over at the start, a reset by timer moves only the daily task and
    // leaves the server fields as they were, dtLeft still at 600.
    EXPECT_NE(field("dtServerDate"), nullptr);
    EXPECT_EQ(intField("dtLeft"), 600);
    EXPECT_EQ(intField("dtid"), 1);
    EXPECT_EQ(playerDaily, std::make_pair(1, 0));
    EXPECT_EQ(tasks->resetDueInMs(), DAY);
}

TEST_F(TaskProxyTest, BadStoredAndServerValuesAreClamped) {
    // Id 55 lies outside the chain and becomes the end marker 10, and progress -4 becomes 0. The
    // far too large time left is capped, so that the timer delay stays bounded.
    storeState(55, -4, 2, 0, MORNING - 1000, 999999999);
    tasks->initLocalTaskData();
    EXPECT_EQ(tasks->currNormalTask()->id, 10);
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 0);
    EXPECT_LE(tasks->resetDueInMs(), int64_t(TaskProxy::MAX_DAY_LEFT_SEC) * 1000);
    EXPECT_FALSE(errors.empty());

    for (int32_t left : {-5, 0}) {
        tasks->setTaskInfo(2, 0, 1, 0, left, std::nullopt);
        EXPECT_EQ(tasks->resetDueInMs(), 0) << left;
        EXPECT_EQ(intField("dtLeft"), 0);
    }
    tasks->setTaskInfo(2, 0, 1, 0, 1 << 30, std::nullopt);
    // The cast comes before the multiplication, so the expected milliseconds are worked out in 64
    // bits.
    EXPECT_EQ(tasks->resetDueInMs(), int64_t(TaskProxy::MAX_DAY_LEFT_SEC) * 1000);
}

TEST_F(TaskProxyTest, AServerRecordSetsBothTasksAndTheStoredState) {
    tasks->setTaskInfo(3, 2, 2, 1, 7200, double(MORNING - 5000));
    EXPECT_EQ(tasks->currNormalTask()->id, 3);
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 2);
    EXPECT_EQ(tasks->currDailyTask()->id, 2);
    EXPECT_EQ(intField("ntid"), 3);
    EXPECT_EQ(intField("ntval"), 2);
    EXPECT_EQ(intField("dtid"), 2);
    EXPECT_EQ(intField("dtval"), 1);
    EXPECT_EQ(intField("dtLeft"), 7200);
    EXPECT_EQ(field("dtServerDate")->asDate().ms, double(MORNING - 5000));
    // The full 7200 s count from now. The server date, 5 s in the past, is stored but not
    // subtracted.
    EXPECT_EQ(tasks->resetDueInMs(), 7200000);
}

// The local-game rule on each target type, for a win and a loss.
TEST_F(TaskProxyTest, LocalGamesMoveProgressByTargetType) {
    struct Case {
        int32_t taskId;  // in the normal chain above
        int32_t before;
        bool win;
        bool aim;
        int32_t combo;
        int32_t after;
        // Whether a task came back. This is not the same as a change in progress: task 5 falling
        // from 4 to 2 is not reported, while task 9, unchanged at its target of 2, is.
        bool reported;
    };
    const Case cases[] = {
        {1, 0, true, false, 0, 1, true},    // played
        {1, 0, false, false, 0, 1, true},   //
        {2, 0, true, false, 0, 1, true},    // won
        {2, 0, false, false, 0, 0, false},  //
        {3, 1, true, false, 0, 2, true},    // wins in a row
        {3, 2, false, false, 0, 0, true},   // a loss ends the run
        {3, 0, false, false, 0, 0, false},  // nothing to end
        {4, 0, false, true, 0, 1, true},    // with an aim tool
        {4, 0, true, false, 0, 0, false},   // without
        {5, 4, true, false, 2, 2, false},   // longest run replaces the progress, even lower
        {5, 0, false, false, 5, 5, true},   // reaching the target reports
        {6, 0, true, false, 0, 0, false},   // vs friend is not counted here
        {7, 0, true, false, 0, 0, false},   // time mode neither
        {9, 2, true, false, 0, 2, true},    // a server type already at its target is reported
    };
    for (const Case& c : cases) {
        // Each case puts the chain back on its own task and progress, so nothing carries over from
        // the case before.
        startOn(c.taskId, c.before);
        aimUsed = c.aim;
        combo = c.combo;
        auto r = tasks->processNormalTaskAtLocal8BallGameOver(c.win);
        EXPECT_EQ(tasks->currNormalTask()->completeVal, c.after) << "task " << c.taskId << " win " << c.win;
        EXPECT_EQ(r != nullptr, c.reported) << "task " << c.taskId << " win " << c.win;
        if (r) {
            // The reported task must keep its numbers after the chain has moved on, so it may not
            // be the live object.
            EXPECT_NE(r, tasks->currNormalTask()) << "a copy is reported";
            EXPECT_EQ(r->completeVal, c.after);
        }
    }
}

TEST_F(TaskProxyTest, VsFriendTimeModeAndFeedEachCountOnlyTheirType) {
    startOn(6, 0);
    // Here the live task itself is returned, where a local 8-ball game hands out a copy. A caller
    // that keeps it will see later progress.
    EXPECT_EQ(tasks->processNormalTaskAtVsFriendGameOver(), tasks->currNormalTask());
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 1);
    startOn(1, 0);
    EXPECT_EQ(tasks->processNormalTaskAtVsFriendGameOver(), nullptr);
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 0);

    startOn(7, 0);
    // Target 3000: a score of 2999 is neither reported nor remembered, so scores do not add up
    // over several games. Only a single score that reaches the target is written as progress.
    EXPECT_EQ(tasks->processNormalTaskAtTimeModeGameOver(2999), nullptr);
    EXPECT_EQ(tasks->currNormalTask()->completeVal, 0);
    auto r = tasks->processNormalTaskAtTimeModeGameOver(3000);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isComplete());
    EXPECT_EQ(r->completeVal, 3000);

    startOn(8, 0);
    // Shares are reported one by one, also while unfinished: 1 of 2 here, then 2 of 2.
    r = tasks->processNormalTaskAtGameOverShareFeed();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->isComplete());
    EXPECT_EQ(tasks->processNormalTaskAtGameOverShareFeed()->completeVal, 2);
    // The daily chain is on task 1, whose target type is 1, so a share does not count there.
    EXPECT_EQ(tasks->processDailyTaskAtGameOverShareFeed(), nullptr);
}

TEST_F(TaskProxyTest, PayingAdvancesTheChainAndPaysOnlyWhenLocal) {
    struct Case {
        int32_t taskId;
        bool local;
        int32_t coins;
        std::vector<int32_t> tools;
    };
    const Case cases[] = {
        {1, true, 1100, {0, 0, 0}},   // 100 gold coins
        {2, true, 1000, {0, 0, 3}},   // 3 bronze
        {3, true, 1000, {1, 0, 0}},   // 1 golden
        {4, true, 1000, {0, 2, 0}},   // 2 silver
        {6, true, 1000, {0, 0, 0}},   // award type 0 pays nothing
        {1, false, 1000, {0, 0, 0}},  // the server pays
    };
    for (const Case& c : cases) {
        coins = 1000;
        tools = {0, 0, 0};
        // Progress 1 is given to every task, though task 3 needs 3. Payment does not look at
        // progress, so it is up to the caller to ask for it only when a task is finished.
        startOn(c.taskId, 1);
        tasks->payAndStartNextNormalTask(c.local);
        EXPECT_EQ(coins, c.coins) << c.taskId;
        EXPECT_EQ(tools, c.tools) << c.taskId;
        // In these rows nextId is the id plus one. The chain moves on and the player is told also
        // when local is false; only the payment is left out.
        EXPECT_EQ(tasks->currNormalTask()->id, c.taskId + 1);
        EXPECT_EQ(tasks->currNormalTask()->completeVal, 0);
        EXPECT_EQ(playerNormal, std::make_pair(c.taskId + 1, 0));
    }
}

TEST_F(TaskProxyTest, TheEndMarkerIsNeverCountedOrPaid) {
    startOn(10, 0, 3, 0);
    for (bool win : {true, false}) {
        EXPECT_EQ(tasks->processNormalTaskAtLocal8BallGameOver(win), nullptr);
        EXPECT_EQ(tasks->processDailyTaskAtLocal8BallGameOver(win), nullptr);
    }
    const int32_t before = coins;
    tasks->payAndStartNextNormalTask(true);
    EXPECT_EQ(coins, before);
    // The marker's nextId is its own id, so moving on from it stays on it.
    EXPECT_EQ(tasks->currNormalTask()->id, 10);
}

TEST_F(TaskProxyTest, ABrokenEndMarkerIsLoggedAtLoadAndStillNeverCounted) {
    pugi::xml_document bad;
    // The second row has id 3 in position 2, and as the last row it carries an ordinary target
    // type. Each of the two is logged once.
    ASSERT_TRUE(bad.load_string(R"(<s><task id="1" targetType="1" targetVal="1" nextId="2"/>
        <task id="3" targetType="1" targetVal="0" nextId="2"/></s>)"));
    std::vector<pugi::xml_node> rows;
    for (auto n : bad.child("s").children("task")) rows.push_back(n);
    errors.clear();
    tasks->initDailyTaskInfos(rows);
    EXPECT_EQ(errors.size(), 2u);  // the id out of order and the marker
    // Daily id 2 is the last row by position. It is treated as the end marker whatever its target
    // type says, so a game is not counted on it.
    tasks->setTaskInfo(1, 0, 2, 0, 3600, std::nullopt);
    EXPECT_EQ(tasks->processDailyTaskAtLocal8BallGameOver(true), nullptr);

    errors.clear();
    // Even an empty list leaves a current daily task, and it reads as an end marker, so callers
    // need no null check after a failed load.
    tasks->initDailyTaskInfos({});
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(tasks->isEndMarker(*tasks->currDailyTask()));
}

// Adds the English language file to the task fixture. The expected texts are put together from the
// same S functions, so a change of wording in the file does not break these tests.
class TaskTextsTest : public TaskProxyTest {
  protected:
    std::function<std::string(const std::string&, const std::string&)> finished;
    void SetUp() override {
        TaskProxyTest::SetUp();
        std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_en.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        ASSERT_TRUE(LangCfgLoader::initLangCfg(ss.str()));
        finished = [](const std::string& chain, const std::string& award) {
            return "SHOW_TOP_TIPS " + S::taskFinishTips() + chain + S::tipsYouGot() + award;
        };
    }
};

TEST_F(TaskTextsTest, DetailAndAwardTexts) {
    TaskInfoVo t;
    t.targetType = 5;
    t.targetVal = 3000;
    std::string want = S::taskDetail5();
    // Replaces each placeholder in turn. The search starts again from the front and comes to an
    // end because 3000 holds no placeholder itself.
    for (size_t p = want.find("{val}"); p != std::string::npos; p = want.find("{val}"))
        want.replace(p, 5, "3000");
    EXPECT_EQ(TaskProxy::getTaskDetail(t), want);
    EXPECT_EQ(want.find("{val}"), std::string::npos);
    for (int type : {-1, 0, 16}) {
        t.targetType = type;
        EXPECT_EQ(TaskProxy::getTaskDetail(t), S::taskValNone()) << type;
    }
    t.award1Type = 2;
    t.award1Val = 500;
    EXPECT_EQ(TaskProxy::getTaskAwardDetail(t), "500 " + S::shopGCoin());
    t.award1Type = 11;
    t.award1Val = 2;
    EXPECT_EQ(TaskProxy::getTaskAwardDetail(t), "2 " + S::shopSAimTool());
    // An award type without a name leaves the amount and the space after it, 2 being still set
    // from above.
    t.award1Type = 7;
    EXPECT_EQ(TaskProxy::getTaskAwardDetail(t), "2 ");
}

TEST_F(TaskTextsTest, FinishedTasksAreAnnouncedAt500And6500MsWithOneLevelCheck) {
    auto n = tasks->getNormalTaskInfoById(1);
    n->completeVal = n->targetVal;
    auto d = tasks->getDailyTaskInfoById(1);
    d->completeVal = d->targetVal;
    tasks->showTaskInfoOnTopTips(n, d);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].second, "CHECK_LEVEL_UP_AWARD");
    // Both tasks give 2 experience points. They are sent as one sum, 4, after a single level
    // check, and both notes go out before any time has passed.
    EXPECT_EQ(sent[1].second, "SHOW_TASK_ADD_EXPS 4");
    // 700 steps of 10 ms reach 7000 ms, past the second tip. With these steps the recorded times
    // are exactly the due times, 500 and 6500.
    for (int i = 0; i < 700; ++i) run(10);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2],
              std::make_pair(int64_t(500), finished(S::taskTypeNameNormal(), "100 " + S::shopGCoin())));
    EXPECT_EQ(sent[3],
              std::make_pair(int64_t(6500), finished(S::taskTypeNameDaily(), "150 " + S::shopGCoin())));
}

TEST_F(TaskTextsTest, AnUnfinishedOrMissingTaskIsNotAnnounced) {
    auto d = tasks->getDailyTaskInfoById(1);
    d->completeVal = d->targetVal;
    // The normal task is at 0 of 2, so it adds neither experience nor a tip: the sum is 2, from
    // the daily task alone.
    tasks->showTaskInfoOnTopTips(tasks->getNormalTaskInfoById(1), d);
    for (int i = 0; i < 100; ++i) run(10);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].second, "SHOW_TASK_ADD_EXPS 2");
    EXPECT_EQ(sent[2].first, 500);  // the daily tip comes first when it is alone

    sent.clear();
    tasks->showTaskInfoOnTopTips(nullptr, nullptr);
    run(10000);
    EXPECT_TRUE(sent.empty());
}

TEST_F(TaskTextsTest, AFeedPostQueuesItsTaskRecordsInOneBatchAfterThePost) {
    // One share of two is already done, so this post finishes the task.
    startOn(8, 1);
    auto post = std::make_shared<SyncDatasVo>();
    post->dataType = 401;
    auto list = tasks->shareFeedRecords(post);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], post);
    EXPECT_EQ(list[1]->dataType, 301);
    EXPECT_TRUE(list[1]->hasHash());
    run(600);
    EXPECT_EQ(sent.back().second, finished(S::taskTypeNameNormal(), "10 " + S::shopGCoin()));

    startOn(1, 0);
    // Task 1 does not count shares, so the list holds the post alone.
    EXPECT_EQ(tasks->shareFeedRecords(post).size(), 1u);
}

}  // namespace
}  // namespace billiard
