// The device's task chains against the loopback lobby: local games move the chains on the device,
// which pays finished tasks when their 301/302 records are queued; the lobby applies the same
// records once and its next user record agrees with the device. Awards are collected once.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "LobbyTestSupport.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/data/server/AddInfoVo.h"
#include "billiard/model/data/server/AwardVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace {

using lobbytest::list;
using lobbytest::syncRecord;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using platform::AmfValue;

// The device side: the shipped chains, the player's purse, and the sync queue's task rule (pay a
// finished task, then send "id,progress").
struct DeviceChains {
    // The lambdas capture this and read and write coins and tools through it, so the object must
    // stay at one address: a moved DeviceChains would leave tasks paying into the old purse. The
    // timers are only borrowed and must outlive tasks. An error logged by the proxy fails the test
    // at once.
    explicit DeviceChains(platform::TimerService& timers) {
        const std::string path = std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml";
        EXPECT_TRUE(doc.load_file(path.c_str()));
        billiard::TaskEnv env;
        env.timers = &timers;
        env.coins = [this] { return coins; };
        env.setCoins = [this](int32_t v) { coins = v; };
        env.aimTools = [this] { return tools; };
        env.setAimTools = [this](const std::vector<int32_t>& v) { tools = v; };
        // Notifications from the proxy are dropped, since the tests read its state directly after
        // each game.
        env.send = [](const std::string&, std::any) {};
        env.logError = [](const std::string& line) { ADD_FAILURE() << line; };
        tasks = std::make_unique<billiard::TaskProxy>(env);
        // The nodes are handles into doc rather than copies of the XML, so doc has to stay loaded
        // while they are in use. It is declared before tasks and therefore destroyed after it.
        std::vector<pugi::xml_node> n, d;
        for (auto x : doc.child("config").child("normalTasks").children("task")) n.push_back(x);
        for (auto x : doc.child("config").child("dailyTasks").children("task")) d.push_back(x);
        tasks->initNormalTaskInfos(n);
        tasks->initDailyTaskInfos(d);
    }
    // Takes over the server's view of the player as the device's starting point. Both sides must
    // start from the same purse and the same two tasks, or the later comparisons would fail
    // without any fault in the chains.
    void adopt(const billiard::UserInfoVo& u) {
        coins = u.coin;
        tools = u.aimTools;
        // Pads a short list with zeros, so that {5} becomes {5, 0, 0}, and the purse has exactly
        // three tool counts.
        tools.resize(3, 0);
        tasks->setTaskInfo(u.normalTaskId, u.normalTaskVal, u.dailyTaskId, u.dailyTaskVal,
                           u.dailyTaskLastTime, u.dailyTaskDate);
    }
    // A local game against the computer: the records it queues, as the queue rewrites them.
    std::vector<AmfValue> localGame(bool win) {
        // The lambda is called once for each chain, so one game can yield up to two records, and
        // win is the same for both.
        return queue([&](int type) { return tasks->local8Ball(type, win); });
    }
    std::vector<AmfValue> vsFriendGame() {
        return queue([&](int type) { return tasks->vsFriend(type); });
    }
    std::vector<AmfValue> timeModeGame(int32_t score) {
        return queue([&](int type) { return tasks->timeMode(type, score); });
    }
    // Runs one finished game through chain 1 (normal) and then chain 2 (daily) and returns the
    // records to post. A null task from process means there is nothing to report for that chain,
    // and it is left out. With task 12 at progress 3 the text is "12,3" for the normal chain and
    // "12,3,1700000000" for the daily one, the last part being the lobby clock's start in seconds.
    std::vector<AmfValue> queue(const std::function<billiard::TaskInfoVoPtr(int)>& process) {
        std::vector<AmfValue> out;
        for (int type : {1, 2}) {
            auto t = process(type);
            if (!t) continue;
            // Completion and text are both read before the payment below, because paying starts
            // the next task. Read afterwards, they could describe the new task, and the lobby
            // would not learn which one was finished.
            const bool finished = t->isComplete();
            const std::string text = std::to_string(t->id) + "," + std::to_string(t->completeVal) +
                                     (type == 2 ? ",1700000000" : "");
            if (finished) tasks->payAndStartNext(type, true);
            // The serial gives each record its own hash: "h1", "h2" and so on. It starts over with
            // each DeviceChains, so two of them posting for the same player would send hashes the
            // lobby has already applied.
            out.push_back(syncRecord(type == 1 ? 301 : 302, AmfValue(text), "h" + std::to_string(++serial)));
        }
        return out;
    }
    pugi::xml_document doc;
    std::unique_ptr<billiard::TaskProxy> tasks;
    int32_t coins = 0;
    std::vector<int32_t> tools{0, 0, 0};
    int serial = 0;
};

// Gives each test its own lobby and one logged-in device. The clock and timers here belong to the
// device's chains; the lobby runs on its own clock inside TestLobby.
struct TaskChainsLobby : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        device = std::make_unique<TestDevice>(lobby.port, "device-tasks");
        ASSERT_EQ(device->login().command, 0);
    }
    std::shared_ptr<billiard::UserInfoVo> self() {
        return device->call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
    }
    // Posts the records in one call on the plain path and returns the lobby's answer, whose
    // userinfoVo is the player's record after they were applied.
    billiard::ReturnSyncDataVo post(std::vector<AmfValue> records) {
        auto a = device->call("otherRomting", "postSyncDatas191", {list(std::move(records))}, false);
        EXPECT_EQ(a.command, 0);
        return billiard::ReturnSyncDataVo::fromAmf(a.message);
    }
    TestLobby lobby{"lobby-tasks"};
    std::unique_ptr<TestDevice> device;
    platform::VirtualClock clock{0};
    // Holds a reference to clock, which is why clock is declared first.
    platform::TimerService timers{clock};
};

TEST_F(TaskChainsLobby, TheServersUserRecordAgreesWithTheDeviceAfterLocalGames) {
    auto start = self();
    ASSERT_TRUE(start);
    DeviceChains dev(timers);
    dev.adopt(*start);
    std::vector<AmfValue> posted;
    // Losses and wins are mixed so that games which do and do not advance a win task both occur.
    // Each game is posted and compared before the next, so a disagreement shows up at the game
    // that caused it.
    for (bool win : {false, true, true, false, true}) {
        auto records = dev.localGame(win);
        posted.insert(posted.end(), records.begin(), records.end());
        auto r = post(records);
        ASSERT_TRUE(r.userinfoVo);
        EXPECT_EQ(r.userinfoVo->coin, dev.coins);
        EXPECT_EQ(r.userinfoVo->aimTools, dev.tools);
        EXPECT_EQ(r.userinfoVo->normalTaskId, dev.tasks->currNormalTask()->id);
        EXPECT_EQ(r.userinfoVo->dailyTaskId, dev.tasks->currDailyTask()->id);
        EXPECT_EQ(r.userinfoVo->normalTaskVal, dev.tasks->currNormalTask()->completeVal);
        EXPECT_EQ(r.userinfoVo->dailyTaskVal, dev.tasks->currDailyTask()->completeVal);
    }
    // Guards the loop above: if no task had been finished, both sides would agree without a single
    // payment having been tested.
    EXPECT_GT(dev.tasks->currNormalTask()->id, start->normalTaskId) << "the shipped chain moved";
    EXPECT_GT(dev.coins, start->coin);

    // The whole batch again: every hash was applied already.
    const auto before = self();
    auto again = post(posted);
    ASSERT_TRUE(again.userinfoVo);
    EXPECT_EQ(again.userinfoVo->coin, before->coin);
    EXPECT_EQ(again.userinfoVo->normalTaskId, before->normalTaskId);
    EXPECT_EQ(again.userinfoVo->exp, before->exp);
}

TEST_F(TaskChainsLobby, AnOldOrForeignTaskRecordChangesNothing) {
    auto start = self();
    ASSERT_TRUE(start);
    const int32_t id = start->normalTaskId;
    // The texts name the next task, the previous task, an id that is no number, a record without
    // progress, and the current task with negative progress.
    for (const std::string& text : {std::to_string(id + 1) + ",99", std::to_string(id - 1) + ",99",
                                    std::string("x,1"), std::string("1"), std::to_string(id) + ",-3"}) {
        // The text is part of the hash, so each case arrives as a new record and cannot be passed
        // over as a repeat of an earlier one.
        auto r = post({syncRecord(301, AmfValue(text), "odd-" + text)});
        ASSERT_TRUE(r.userinfoVo) << text;
        EXPECT_EQ(r.userinfoVo->normalTaskId, id) << text;
        EXPECT_EQ(r.userinfoVo->coin, start->coin) << text;
    }
}

TEST_F(TaskChainsLobby, ACollectChangesTheServersBalancesOnceAndTheLevelUpAwardComesOnce) {
    auto check = device->call("lobbyRemoting", "checkAwards", {AmfValue(true)}).as<billiard::AwardVo>();
    ASSERT_TRUE(check && check->dailyAwardVo);
    EXPECT_EQ(check->dailyAwardVo->betweenTime, 0) << "never collected: due now";
    const auto start = self();
    auto got = device->call("lobbyRemoting", "getAwards", {AmfValue(true), AmfValue(false), AmfValue(false)})
                   .as<billiard::AwardVo>();
    ASSERT_TRUE(got && got->userinfoVo);
    // The expected balance uses the amount in the answer itself, so the test holds whatever the
    // daily award is worth.
    EXPECT_EQ(got->userinfoVo->coin, start->coin + got->dailyAwardVo->awardCoin);
    auto twice =
        device->call("lobbyRemoting", "getAwards", {AmfValue(true), AmfValue(false), AmfValue(false)})
            .as<billiard::AwardVo>();
    ASSERT_TRUE(twice && twice->userinfoVo);
    // Compared with the balance after the first collection: the second call still answers with a
    // user record, but adds nothing.
    EXPECT_EQ(twice->userinfoVo->coin, got->userinfoVo->coin);
    auto later = device->call("lobbyRemoting", "checkAwards", {AmfValue(true)}).as<billiard::AwardVo>();
    ASSERT_TRUE(later && later->dailyAwardVo);
    EXPECT_GT(later->dailyAwardVo->betweenTime, 0);
    EXPECT_LE(later->dailyAwardVo->betweenTime, 86400);

    // Enough experience for a new level through finished tasks, then the level-up award once.
    DeviceChains dev(timers);
    // Adopts a fresh record, because the game records must name the tasks the server currently has
    // for this player; any other id is ignored.
    dev.adopt(*self());
    // Six wins, a game with a friend and a time-mode score of 5000 feed different kinds of task,
    // and each game is posted before the next one is played.
    for (int i = 0; i < 6; ++i) post(dev.localGame(true));
    post(dev.vsFriendGame());
    post(dev.timeModeGame(5000));
    // A precondition for the rest: without a new level there would be no award to collect, and the
    // check for "once" would mean nothing.
    ASSERT_GE(self()->exp, 10) << "the shipped tasks are worth a level";
    auto first = device->call("otherRomting", "checkLevelUpAward").as<billiard::AddInfoVo>();
    ASSERT_TRUE(first && first->userinfoVo);
    ASSERT_EQ(first->addInfo.type(), AmfValue::Type::String);
    auto second = device->call("otherRomting", "checkLevelUpAward").as<billiard::AddInfoVo>();
    ASSERT_TRUE(second && second->userinfoVo);
    // The first answer carries a string in addInfo and the second carries none; that is how a
    // caller tells an award from no award.
    EXPECT_TRUE(second->addInfo.isNone());
    EXPECT_EQ(second->userinfoVo->coin, first->userinfoVo->coin);
}

}  // namespace
