#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TaskInfoVo.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Proxy.h"

namespace pugi {
class xml_node;
}

namespace billiard {

// What the task chains ask of the rest of the game. Unset entries answer as nothing there (0,
// false, none) and unset actions do nothing; the main loop's timers stand in for unset timers.
struct TaskEnv {
    // Device clock, ms since 1970.
    std::function<int64_t()> wallClock;
    platform::TimerService* timers = nullptr;
    // Local calendar: same local day, and seconds from a date to 23:59:59 of its day.
    std::function<bool(int64_t, int64_t)> isSameDay;
    std::function<int32_t(int64_t)> secondsToDayEnd;

    // The stored task state ("_CN_NEW_TASK_DATA" of the common store); null when none.
    std::function<platform::AmfValue()> loadState;
    std::function<void(const platform::AmfValue&)> saveState;

    // The game that just ended: an aim tool was used, and its longest run of pocketed balls.
    std::function<bool()> aimToolUsed;
    std::function<int32_t()> maxComboBall;

    // The player record.
    std::function<int32_t()> coins;
    std::function<void(int32_t)> setCoins;
    std::function<std::vector<int32_t>()> aimTools;  // golden, silver, bronze
    std::function<void(const std::vector<int32_t>&)> setAimTools;
    std::function<void(int32_t id, int32_t val)> updateNormalTaskInfo;
    std::function<void(int32_t id, int32_t val)> updateDailyTaskInfo;
    std::function<void()> resetLocalGameLeft;

    // Notifications and the log.
    std::function<void(const std::string& name, std::any body)> send;
    std::function<void(const std::string&)> logError;
    std::function<void(const std::string&)> logInfo;
};

// The normal chain, which advances for the life of the account, and the daily chain, which starts
// again every day: the configured rows, the two current tasks with their progress, the rules by
// which local play moves them, the local payment of awards, the stored state and the daily reset.
class TaskProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TaskProxy";
    static constexpr const char* STORE_KEY = "_CN_NEW_TASK_DATA";
    static constexpr int64_t DAY_MS = 86400000;
    // Longest server or stored day left we take; anything beyond is a bad value.
    static constexpr int32_t MAX_DAY_LEFT_SEC = 7 * 86400;
    // Delays of the finished-task notices: one notice is on screen for 6 s.
    static constexpr int64_t FIRST_TIP_MS = 500;
    static constexpr int64_t SECOND_TIP_MS = 6500;

    explicit TaskProxy(TaskEnv env = {});
    ~TaskProxy() override;
    // The one registered (the last one made and still alive), or null.
    static TaskProxy* proxy();
    void setEnv(TaskEnv env);

    // ---- chains
    void initNormalTaskInfos(const std::vector<pugi::xml_node>& elements);
    void initDailyTaskInfos(const std::vector<pugi::xml_node>& elements);
    // Rows of the chain (end marker included).
    int32_t chainLength(int type) const;
    std::vector<TaskInfoVoPtr> getTaskListByType(int type) const;
    // A copy of row id with progress 0; an id outside the chain reads as its end marker (logged).
    TaskInfoVoPtr getNormalTaskInfoById(int32_t id) const { return taskById(1, id); }
    TaskInfoVoPtr getDailyTaskInfoById(int32_t id) const { return taskById(2, id); }
    TaskInfoVoPtr taskById(int type, int32_t id) const;
    // The chain's last row, which only marks that every real task is done.
    bool isEndMarker(const TaskInfoVo& task) const;

    // ---- current tasks
    void initLocalTaskData();
    TaskInfoVoPtr currNormalTask();
    TaskInfoVoPtr currDailyTask();
    TaskInfoVoPtr getCurrTaskByType(int type) const { return type == 1 ? _normal : _daily; }
    void setTaskInfo(int32_t normalTaskId, int32_t normalTaskVal, int32_t dailyTaskId, int32_t dailyTaskVal,
                     int32_t dailyTaskLastTime, std::optional<double> serverDate);
    void updateCurrNormalCompleteVal(int32_t val) { updateCompleteVal(1, val); }
    void updateCurrDailyCompleteVal(int32_t val) { updateCompleteVal(2, val); }
    void updateCompleteVal(int type, int32_t val);

    // ---- events; each returns the task to report, or null
    TaskInfoVoPtr processNormalTaskAtLocal8BallGameOver(bool isWin) { return local8Ball(1, isWin); }
    TaskInfoVoPtr processDailyTaskAtLocal8BallGameOver(bool isWin) { return local8Ball(2, isWin); }
    TaskInfoVoPtr processNormalTaskAtVsFriendGameOver() { return vsFriend(1); }
    TaskInfoVoPtr processDailyTaskAtVsFriendGameOver() { return vsFriend(2); }
    TaskInfoVoPtr processNormalTaskAtTimeModeGameOver(int32_t score) { return timeMode(1, score); }
    TaskInfoVoPtr processDailyTaskAtTimeModeGameOver(int32_t score) { return timeMode(2, score); }
    TaskInfoVoPtr processNormalTaskAtGameOverShareFeed() { return shareFeed(1); }
    TaskInfoVoPtr processDailyTaskAtGameOverShareFeed() { return shareFeed(2); }
    TaskInfoVoPtr local8Ball(int type, bool isWin);
    TaskInfoVoPtr vsFriend(int type);
    TaskInfoVoPtr timeMode(int type, int32_t score);
    TaskInfoVoPtr shareFeed(int type);

    void payAndStartNextNormalTask(bool isLocal) { payAndStartNext(1, isLocal); }
    void payAndStartNextDailyTask(bool isLocal) { payAndStartNext(2, isLocal); }
    void payAndStartNext(int type, bool isLocal);

    // A 301 (normal) or 302 (daily) record carrying the task whole; the sync queue pays a finished
    // one and turns it into the text the server reads.
    static RemoteValue taskDatas(const TaskInfoVo& task);
    static SyncDatasVoPtr taskSyncRecord(const TaskInfoVo& task);
    // A confirmed feed post: the post's record followed by the records of the tasks it moved, one
    // batch; the finished ones are announced.
    std::vector<SyncDatasVoPtr> shareFeedRecords(const SyncDatasVoPtr& feedRecord);

    // ---- texts and notices
    static std::string getTaskDetail(const TaskInfoVo& task);
    static std::string getTaskAwardDetail(const TaskInfoVo& task);
    // The item text of an award type; empty for a type that pays nothing.
    static std::string awardItemText(int awardType);
    // Announces the finished ones of these tasks (either may be null).
    void showTaskInfoOnTopTips(const TaskInfoVoPtr& normalTask, const TaskInfoVoPtr& dailyTask);

    // ---- reset timer
    bool resetTimerActive() const;
    // Ms until the reset fires; -1 when not armed.
    int64_t resetDueInMs() const;

  private:
    std::vector<TaskInfoVoPtr> readChain(int type, const std::vector<pugi::xml_node>& elements) const;
    const std::vector<TaskInfoVoPtr>& chain(int type) const { return type == 1 ? _normalChain : _dailyChain; }
    TaskInfoVoPtr& current(int type) { return type == 1 ? _normal : _daily; }
    TaskInfoVoPtr startAt(int type, int32_t id, int32_t val);
    void dailyReset();
    void armReset(int64_t delayMs);
    void store(const platform::AmfValue& state);
    platform::TimerService& timers() const;
    int64_t now() const;
    void send(const std::string& name, std::any body = {}) const;
    void error(const std::string& line) const;

    TaskEnv _env;
    std::vector<TaskInfoVoPtr> _normalChain, _dailyChain;
    TaskInfoVoPtr _normal, _daily;
    platform::TimerId _resetTimer = 0;
    int64_t _resetDueMs = 0;
    std::vector<platform::TimerId> _tipTimers;
};

}  // namespace billiard
