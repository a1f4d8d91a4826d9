/*
 * Keeps two chains of tasks, type 1 normal and otherwise daily, and moves the player along them.
 * The configured rows are read first; the current tasks then start from the stored record or from
 * the server's values, as copies of their rows. Game events change the progress of a current task
 * and hand back what is to be reported, and paying a task moves its chain to the row named by
 * nextId. One reset timer puts the daily chain back to its first row and arms itself again. The
 * game's other parts are reached through the hooks in the env.
 */
#include "billiard/model/TaskProxy.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/game/TopTipsVo.h"
#include "common/utils/DateTimeUtils.h"
#include "common/utils/StringUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

TaskProxy* g_proxy = nullptr;

const char* chainName(int type) {
    return type == 1 ? "normal" : "daily";
}

// Null stands for a value that is not an object as well as for what the lookup does not find, so
// callers test the pointer before reading.
const platform::AmfValue* member(const platform::AmfValue& v, const char* key) {
    if (v.type() != platform::AmfValue::Type::Object || !v.asObject()) return nullptr;
    return v.asObject()->get(key);
}

// A Date reads as its milliseconds, so dtLocalDate takes the same path as plain numbers. NaN and
// infinity count as absent, which keeps them out of the integer casts further on.
std::optional<double> numberOf(const platform::AmfValue& v, const char* key) {
    const platform::AmfValue* m = member(v, key);
    if (!m) return std::nullopt;
    if (m->isNumber()) {
        double d = m->toNumber();
        if (std::isfinite(d)) return d;
        return std::nullopt;
    }
    if (m->type() == platform::AmfValue::Type::Date && std::isfinite(m->asDate().ms)) return m->asDate().ms;
    return std::nullopt;
}

int32_t intOf(const platform::AmfValue& v, const char* key) {
    auto d = numberOf(v, key);
    if (!d) return 0;
    // Clamped before the cast, because converting a double outside the int32 range is undefined:
    // 3000000000 becomes 2147483647. A fraction is cut off, so 2.9 gives 2.
    return static_cast<int32_t>(std::clamp(*d, -2147483648.0, 2147483647.0));
}

}  // namespace

TaskProxy::TaskProxy(TaskEnv env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

TaskProxy::~TaskProxy() {
    // The callbacks hold this, so the reset and the pending notices are cancelled before the
    // object goes.
    if (_resetTimer) timers().cancel(_resetTimer);
    for (auto id : _tipTimers) timers().cancel(id);
    if (g_proxy == this) g_proxy = nullptr;
}

TaskProxy* TaskProxy::proxy() {
    return g_proxy;
}

void TaskProxy::setEnv(TaskEnv env) {
    _env = std::move(env);
}

platform::TimerService& TaskProxy::timers() const {
    return _env.timers ? *_env.timers : platform::MainLoop::instance().timers();
}

int64_t TaskProxy::now() const {
    return _env.wallClock ? _env.wallClock() : common::DateTimeUtils::nowMs();
}

void TaskProxy::send(const std::string& name, std::any body) const {
    if (_env.send) {
        _env.send(name, std::move(body));
    } else {
        VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
    }
}

void TaskProxy::error(const std::string& line) const {
    if (_env.logError) {
        _env.logError(line);
    } else {
        ModelLog::error(line);
    }
}

// ---- chains

std::vector<TaskInfoVoPtr> TaskProxy::readChain(int type, const std::vector<pugi::xml_node>& elements) const {
    // Rows that look wrong are logged but kept, so the chain keeps its length and each row its
    // position.
    std::vector<TaskInfoVoPtr> rows;
    for (const auto& e : elements) {
        auto t = std::make_shared<TaskInfoVo>();
        t->type = type;
        t->id = ConfigXml::integer(e, "", "id");
        t->targetType = ConfigXml::integer(e, "", "targetType");
        t->targetVal = ConfigXml::integer(e, "", "targetVal");
        t->award1Type = ConfigXml::integer(e, "", "awardType");
        t->award1Val = ConfigXml::integer(e, "", "awardVal");
        t->addExp = ConfigXml::integer(e, "", "addExp");
        t->nextId = ConfigXml::integer(e, "", "nextId");
        // This row is not in the list yet, so its position is size + 1: the third row read should
        // carry id 3. Its nextId is taken as configured and is not renumbered with the id.
        if (t->id != static_cast<int32_t>(rows.size()) + 1)
            error(std::string("TaskProxy: ") + chainName(type) + " task at position " +
                  std::to_string(rows.size() + 1) + " carries id " + std::to_string(t->id) +
                  "; tasks are looked up by position");
        // Ids are positions; the rows keep them so a task's id always names its row.
        t->id = static_cast<int32_t>(rows.size()) + 1;
        rows.push_back(t);
    }
    if (rows.size() < 2)
        error(std::string("TaskProxy: the ") + chainName(type) + " chain has " + std::to_string(rows.size()) +
              " rows; it needs at least one task and its end marker");
    if (!rows.empty()) {
        const auto& marker = *rows.back();
        if (marker.targetType > 0 || marker.targetVal <= 0)
            error(std::string("TaskProxy: the ") + chainName(type) + " chain's end marker has target type " +
                  std::to_string(marker.targetType) + " and target " + std::to_string(marker.targetVal) +
                  "; it is never counted or paid");
    }
    return rows;
}

void TaskProxy::initNormalTaskInfos(const std::vector<pugi::xml_node>& elements) {
    // Only the rows are replaced; a current task that has already started stays the copy it was.
    // Load both chains before initLocalTaskData or setTaskInfo, which look up their rows here.
    _normalChain = readChain(1, elements);
}

void TaskProxy::initDailyTaskInfos(const std::vector<pugi::xml_node>& elements) {
    _dailyChain = readChain(2, elements);
}

int32_t TaskProxy::chainLength(int type) const {
    return static_cast<int32_t>(chain(type).size());
}

std::vector<TaskInfoVoPtr> TaskProxy::getTaskListByType(int type) const {
    std::vector<TaskInfoVoPtr> out;
    // Clones, so a caller can change what it gets without touching the configured rows.
    for (const auto& t : chain(type)) out.push_back(t->clone());
    return out;
}

TaskInfoVoPtr TaskProxy::taskById(int type, int32_t id) const {
    const auto& rows = chain(type);
    if (rows.empty()) {
        // No configured chain: an end marker of our own, so nothing counts and nothing pays.
        auto t = std::make_shared<TaskInfoVo>();
        t->id = 1;
        t->type = type;
        t->targetType = SC::T_TARGET_TYPE_NONE;
        t->targetVal = 1;
        t->nextId = 1;
        return t;
    }
    const auto len = static_cast<int32_t>(rows.size());
    // In a chain of 5 rows, ids 0 and 9 both lead to row 5, the end marker, so a bad id stops the
    // chain instead of starting some other task.
    if (id < 1 || id > len) {
        error(std::string("TaskProxy: ") + chainName(type) + " task id " + std::to_string(id) +
              " is outside the chain of " + std::to_string(len) + "; the chain's end is taken");
        id = len;
    }
    // Row id sits at index id - 1. The copy will carry the player's progress, which must not be
    // written into the configured row.
    auto t = rows[static_cast<size_t>(id - 1)]->clone();
    t->completeVal = 0;
    return t;
}

bool TaskProxy::isEndMarker(const TaskInfoVo& task) const {
    const int32_t len = chainLength(task.type);
    // With 5 rows, ids 1 to 4 are real tasks and 5 is the end. An empty chain counts as ended
    // whatever the id, and a chain of one row has nothing but its end.
    return len == 0 || task.id >= len;
}

// ---- current tasks

TaskInfoVoPtr TaskProxy::startAt(int type, int32_t id, int32_t val) {
    // Puts a new object in place of the current task, so pointers taken earlier still show the old
    // one. An id outside the chain is put right by taskById and negative progress becomes 0.
    // Nothing is stored or reported here; that is left to the caller.
    auto t = taskById(type, id);
    t->completeVal = std::max(0, val);
    current(type) = t;
    return t;
}

TaskInfoVoPtr TaskProxy::currNormalTask() {
    // The chain starts on first use, which is why the event methods can use the result without a
    // null check.
    if (!_normal) startAt(1, 1, 0);
    return _normal;
}

TaskInfoVoPtr TaskProxy::currDailyTask() {
    if (!_daily) startAt(2, 1, 0);
    return _daily;
}

void TaskProxy::store(const platform::AmfValue& state) {
    if (_env.saveState) _env.saveState(state);
}

void TaskProxy::initLocalTaskData() {
    // One reading of the clock serves the whole restore, so the day comparison and the dates
    // written back agree.
    const int64_t t = now();
    platform::AmfValue saved = _env.loadState ? _env.loadState() : platform::AmfValue();
    if (saved.type() != platform::AmfValue::Type::Object || !saved.asObject()) {
        // Finding no value at all is the ordinary first start and stays quiet; another value that
        // is not an object is logged before the chains restart.
        if (!saved.isNone())
            error("TaskProxy: the stored task state is not a record; starting both chains again");
        startAt(1, 1, 0);
        startAt(2, 1, 0);
        auto o = platform::makeAmfObject();
        o->dynamic = true;
        o->set("ntid", 1);
        o->set("ntval", 0);
        o->set("dtid", 1);
        o->set("dtval", 0);
        o->set("dtLocalDate", platform::AmfDate{static_cast<double>(t)});
        store(platform::AmfValue(o));
        // With no delay, the timer leads straight to dailyReset, which writes the daily fields
        // again and then arms a whole day.
        armReset(0);
        return;
    }
    // Work on a copy: the store's own value stays as read until it is written back.
    auto o = std::make_shared<platform::AmfObject>(*saved.asObject());
    startAt(1, intOf(saved, "ntid"), intOf(saved, "ntval"));
    const auto localDate = numberOf(saved, "dtLocalDate");
    // A missing date becomes 0, the start of 1970. With a server date present, the elapsed time
    // then exceeds the longest time left allowed, and the daily chain restarts.
    const int64_t local = localDate ? static_cast<int64_t>(*localDate) : 0;
    const bool hasServerDate = member(saved, "dtServerDate") && !member(saved, "dtServerDate")->isNone();
    // Only the daily fields change in the copy, so the normal chain's progress and other stored
    // entries survive the restart.
    auto restartDaily = [&] {
        o->set("dtid", 1);
        o->set("dtval", 0);
        o->set("dtLocalDate", platform::AmfDate{static_cast<double>(t)});
        store(platform::AmfValue(o));
        startAt(2, 1, 0);
    };
    const int32_t toDayEnd =
        _env.secondsToDayEnd ? _env.secondsToDayEnd(t) : common::DateTimeUtils::getLeftSecondToTomorro(t);
    // Without a server date the local calendar decides: progress holds within the same local day,
    // and a record with no local date counts as another day.
    if (!hasServerDate) {
        const bool sameDay = localDate && (_env.isSameDay ? _env.isSameDay(local, t)
                                                          : common::DateTimeUtils::isSameDay(local, t));
        if (sameDay) {
            startAt(2, intOf(saved, "dtid"), intOf(saved, "dtval"));
        } else {
            restartDaily();
        }
        armReset(static_cast<int64_t>(toDayEnd) * 1000);
        return;
    }
    // Both times are cut to whole seconds because dtLeft is in seconds. With dtLeft 3600 and 600 s
    // gone, the timer gets the remaining 3000 s; with 4000 s gone, the daily chain restarts.
    const int64_t elapsed = t / 1000 - local / 1000;
    int32_t left = intOf(saved, "dtLeft");
    if (left < 0 || left > MAX_DAY_LEFT_SEC) {
        error("TaskProxy: stored daily time left " + std::to_string(left) + " s is out of range");
        left = std::clamp(left, 0, MAX_DAY_LEFT_SEC);
    }
    if (elapsed > left) {
        // Both server entries are removed before the record is stored, so the next start judges by
        // the local day instead of by a server period that has run out.
        o->remove("dtLeft");
        o->remove("dtServerDate");
        restartDaily();
        armReset(static_cast<int64_t>(toDayEnd) * 1000);
    } else {
        startAt(2, intOf(saved, "dtid"), intOf(saved, "dtval"));
        // A clock set back makes elapsed negative; the day never lasts past the bound.
        armReset(std::min<int64_t>(left - elapsed, MAX_DAY_LEFT_SEC) * 1000);
    }
}

void TaskProxy::armReset(int64_t delayMs) {
    if (_resetTimer) timers().cancel(_resetTimer);
    // The due time is taken from the timer service's own clock, not from the device clock in
    // now(), because resetDueInMs later subtracts a reading of that same clock.
    _resetDueMs = timers().clock().nowMs() + std::max<int64_t>(0, delayMs);
    _resetTimer = timers().setTimeout(std::max<int64_t>(0, delayMs), [this] {
        // Cleared first, because dailyReset arms the timer again and armReset would otherwise
        // cancel the id of a timer that has already fired.
        _resetTimer = 0;
        dailyReset();
    });
}

bool TaskProxy::resetTimerActive() const {
    return _resetTimer && timers().isActive(_resetTimer);
}

int64_t TaskProxy::resetDueInMs() const {
    if (!resetTimerActive()) return -1;
    return _resetDueMs - timers().clock().nowMs();
}

void TaskProxy::dailyReset() {
    platform::AmfValue saved = _env.loadState ? _env.loadState() : platform::AmfValue();
    std::shared_ptr<platform::AmfObject> o;
    // A stored record is copied and only its daily fields are overwritten. Without one, the normal
    // fields come from the task in memory, or from the first row when none has started.
    if (saved.type() == platform::AmfValue::Type::Object && saved.asObject()) {
        o = std::make_shared<platform::AmfObject>(*saved.asObject());
    } else {
        o = platform::makeAmfObject();
        o->dynamic = true;
        o->set("ntid", _normal ? _normal->id : 1);
        o->set("ntval", _normal ? _normal->completeVal : 0);
    }
    o->set("dtid", 1);
    o->set("dtval", 0);
    o->set("dtLocalDate", platform::AmfDate{static_cast<double>(now())});
    startAt(2, 1, 0);
    store(platform::AmfValue(o));
    // Later resets follow 24 hours after this one, until loading the tasks or a server answer arms
    // the timer anew.
    armReset(DAY_MS);
    if (_env.resetLocalGameLeft) _env.resetLocalGameLeft();
    if (_env.updateDailyTaskInfo) _env.updateDailyTaskInfo(_daily->id, _daily->completeVal);
}

void TaskProxy::setTaskInfo(int32_t normalTaskId, int32_t normalTaskVal, int32_t dailyTaskId,
                            int32_t dailyTaskVal, int32_t dailyTaskLastTime,
                            std::optional<double> serverDate) {
    // The time left is held to 0 to 604800 s, which is 7 days, before it is stored or armed. A
    // value stored here therefore passes the same range check at the next start.
    if (dailyTaskLastTime < 0 || dailyTaskLastTime > MAX_DAY_LEFT_SEC) {
        error("TaskProxy: the server's daily time left " + std::to_string(dailyTaskLastTime) +
              " s is out of range");
        dailyTaskLastTime = std::clamp(dailyTaskLastTime, 0, MAX_DAY_LEFT_SEC);
    }
    if (normalTaskVal < 0 || dailyTaskVal < 0)
        error("TaskProxy: the server's task progress is negative; 0 is taken");
    auto n = startAt(1, normalTaskId, normalTaskVal);
    auto d = startAt(2, dailyTaskId, dailyTaskVal);
    auto o = platform::makeAmfObject();
    o->dynamic = true;
    // The started tasks are written, not the arguments, so an id or progress that startAt had to
    // put right is stored in its corrected form.
    o->set("ntid", n->id);
    o->set("ntval", n->completeVal);
    o->set("dtid", d->id);
    o->set("dtval", d->completeVal);
    if (serverDate && std::isfinite(*serverDate)) {
        o->set("dtServerDate", platform::AmfDate{*serverDate});
    } else {
        // Only its presence is read: the record still says the server set the day.
        o->set("dtServerDate", platform::AmfDate{0});
    }
    // dtLeft has a meaning only together with this date: the next start subtracts the time passed
    // since then.
    o->set("dtLocalDate", platform::AmfDate{static_cast<double>(now())});
    o->set("dtLeft", dailyTaskLastTime);
    store(platform::AmfValue(o));
    armReset(static_cast<int64_t>(dailyTaskLastTime) * 1000);
}

void TaskProxy::updateCompleteVal(int type, int32_t val) {
    // This has to be a reference to the member, so that it shows the task startAt puts there; a
    // copy of the pointer would still be null on the last line.
    auto& t = current(type);
    if (!t) startAt(type, 1, 0);
    t->completeVal = std::max(0, val);
}

// ---- events

TaskInfoVoPtr TaskProxy::local8Ball(int type, bool isWin) {
    auto t = type == 1 ? currNormalTask() : currDailyTask();
    // The end marker is never counted, so a chain that is done reports nothing.
    if (isEndMarker(*t)) return nullptr;
    bool report = false;
    switch (t->targetType) {
        case SC::T_TARGET_TYPE_PLAY_MATCH:
            ++t->completeVal;
            report = true;
            break;
        case SC::T_TARGET_TYPE_WIN_MATCH:
            if (isWin) {
                ++t->completeVal;
                report = true;
            }
            break;
        case SC::T_TARGET_TYPE_COMBO_WIN_MATCH:
            if (isWin) {
                ++t->completeVal;
                report = true;
            } else if (t->completeVal != 0) {
                // A loss breaks the run. It is reported only when there was progress to lose, so
                // repeated losses at 0 report nothing.
                t->completeVal = 0;
                report = true;
            }
            break;
        case SC::T_TARGET_TYPE_PLAY_MATCH_WITH_AIM_TOOLS:
            if (_env.aimToolUsed && _env.aimToolUsed()) {
                ++t->completeVal;
                report = true;
            }
            break;
        case SC::T_TARGET_TYPE_COMBO_BALL_IN_POCKED:
            // The game's longest run replaces the value instead of adding to it, so runs from
            // separate games do not add up. It sets no report of its own; the completeness check
            // below does that once the target is met.
            t->completeVal = _env.maxComboBall ? std::max(0, _env.maxComboBall()) : 0;
            break;
        default:
            break;
    }
    if (t->isComplete()) report = true;
    // A copy goes out, so the report keeps its numbers when the current task changes. Null means
    // nothing to report, not that nothing changed: a combo run short of the target is kept without
    // a report.
    return report ? t->clone() : nullptr;
}

TaskInfoVoPtr TaskProxy::vsFriend(int type) {
    auto t = type == 1 ? currNormalTask() : currDailyTask();
    if (isEndMarker(*t) || t->targetType != SC::T_TARGET_TYPE_PLAY_VS_FRIEND) return nullptr;
    ++t->completeVal;
    // Unlike local8Ball, this returns the current task itself and not a copy, so later progress
    // shows through the pointer. Clone it where the values must stay.
    return t;
}

TaskInfoVoPtr TaskProxy::timeMode(int type, int32_t score) {
    auto t = type == 1 ? currNormalTask() : currDailyTask();
    if (isEndMarker(*t) || t->targetType != SC::T_TARGET_TYPE_PLAY_TIME_MODE_AND_GET_TARGET_SCORE ||
        score < t->targetVal)
        return nullptr;
    // The score replaces the progress, and a score under the target leaves the task untouched:
    // with a target of 500, 480 returns null and 520 is stored as 520.
    t->completeVal = score;
    return t;
}

TaskInfoVoPtr TaskProxy::shareFeed(int type) {
    auto t = type == 1 ? currNormalTask() : currDailyTask();
    if (isEndMarker(*t) || t->targetType != SC::T_TARGET_TYPE_SHARE_GAME_OVER) return nullptr;
    ++t->completeVal;
    return t;
}

// Progress is not checked here; the caller decides that the task is finished. When isLocal is
// false nothing is paid and the chain only moves on.
void TaskProxy::payAndStartNext(int type, bool isLocal) {
    auto t = type == 1 ? currNormalTask() : currDailyTask();
    if (isEndMarker(*t)) {
        error(std::string("TaskProxy: the ") + chainName(type) +
              " chain is at its end; nothing to pay or start");
        return;
    }
    if (isLocal) {
        switch (t->award1Type) {
            case SC::T_AWARD_TYPE_GOLD_COIN:
                if (_env.setCoins) _env.setCoins((_env.coins ? _env.coins() : 0) + t->award1Val);
                break;
            case SC::T_AWARD_TYPE_AIM_GOLDEN:
            case SC::T_AWARD_TYPE_AIM_SILVER:
            case SC::T_AWARD_TYPE_AIM_BRONZE: {
                std::vector<int32_t> tools = _env.aimTools ? _env.aimTools() : std::vector<int32_t>{};
                // Padding with zeros to at least three entries makes room for the index below, and
                // a longer list keeps its length. The index is the award type's distance from
                // golden, so the three types must be numbered in a row as golden, silver, bronze.
                tools.resize(std::max<size_t>(tools.size(), 3), 0);
                tools[static_cast<size_t>(t->award1Type - SC::T_AWARD_TYPE_AIM_GOLDEN)] += t->award1Val;
                if (_env.setAimTools) _env.setAimTools(tools);
                break;
            }
            default:
                break;
        }
    }
    // A task whose award type pays nothing still advances. A nextId outside the chain lands on the
    // end marker, and the player record is given the id that was really started, not nextId.
    auto next = startAt(type, t->nextId, 0);
    auto& update = type == 1 ? _env.updateNormalTaskInfo : _env.updateDailyTaskInfo;
    if (update) update(next->id, next->completeVal);
}

RemoteValue TaskProxy::taskDatas(const TaskInfoVo& t) {
    AmfRecordBuilder b(TaskInfoVo::ALIAS);
    b.add("id", t.id).add("type", t.type).add("targetType", t.targetType).add("targetVal", t.targetVal);
    b.add("award1Type", t.award1Type).add("award1Val", t.award1Val).add("nextId", t.nextId);
    b.add("completeVal", t.completeVal).add("addExp", t.addExp);
    return b.build();
}

SyncDatasVoPtr TaskProxy::taskSyncRecord(const TaskInfoVo& task) {
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType =
        task.type == 1 ? SC::SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK : SC::SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK;
    r->datas = taskDatas(task);
    // Called last, once the type and the data are in place.
    r->initHash();
    return r;
}

std::vector<SyncDatasVoPtr> TaskProxy::shareFeedRecords(const SyncDatasVoPtr& feedRecord) {
    std::vector<SyncDatasVoPtr> list;
    // A null feed record is left out of the batch, while the tasks still advance and their records
    // still follow.
    if (feedRecord) list.push_back(feedRecord);
    auto normal = shareFeed(1);
    auto daily = shareFeed(2);
    // Copies: the queue advances the chain, and the notices name the task that was finished.
    auto normalCopy = normal ? normal->clone() : nullptr;
    auto dailyCopy = daily ? daily->clone() : nullptr;
    if (normal) list.push_back(taskSyncRecord(*normal));
    if (daily) list.push_back(taskSyncRecord(*daily));
    // A task that moved but is not finished has its record in the list and brings no notice,
    // because incomplete tasks are passed over there.
    showTaskInfoOnTopTips(normalCopy, dailyCopy);
    return list;
}

// ---- texts and notices

std::string TaskProxy::getTaskDetail(const TaskInfoVo& task) {
    // Text names run from taskDetail1 to taskDetail15. Types outside that range, such as that of a
    // chain's end, get the text for no task.
    if (task.targetType == SC::T_TARGET_TYPE_NONE || task.targetType < 1 || task.targetType > 15)
        return S::taskValNone();
    // Type 3 with target 5 looks up taskDetail3 and puts 5 in place of {val}. A name with no text
    // gives an empty string.
    std::string text = S::getByName("taskDetail" + std::to_string(task.targetType)).value_or("");
    return common::StringUtils::replaceAll(text, "{val}", std::to_string(task.targetVal));
}

std::string TaskProxy::awardItemText(int awardType) {
    switch (awardType) {
        case SC::T_AWARD_TYPE_GOLD_COIN:
            return S::shopGCoin();
        case SC::T_AWARD_TYPE_AIM_GOLDEN:
            return S::shopGAimTool();
        case SC::T_AWARD_TYPE_AIM_SILVER:
            return S::shopSAimTool();
        case SC::T_AWARD_TYPE_AIM_BRONZE:
            return S::shopBAimTool();
        default:
            return {};
    }
}

std::string TaskProxy::getTaskAwardDetail(const TaskInfoVo& task) {
    return std::to_string(task.award1Val) + " " + awardItemText(task.award1Type);
}

void TaskProxy::showTaskInfoOnTopTips(const TaskInfoVoPtr& normalTask, const TaskInfoVoPtr& dailyTask) {
    int32_t exp = 0;
    bool normalTip = false;
    auto tipLater = [this](int64_t delayMs, std::string text) {
        // Fired timers need no cancelling; keep only the live ones.
        _tipTimers.erase(std::remove_if(_tipTimers.begin(), _tipTimers.end(),
                                        [this](platform::TimerId t) { return !timers().isActive(t); }),
                         _tipTimers.end());
        // The text is captured by value, because the callback runs after this call has returned.
        // The id is kept so that the destructor can cancel a notice still waiting.
        _tipTimers.push_back(timers().setTimeout(
            delayMs, [this, text] { send(VarevedGameFacade::SHOW_TOP_TIPS, TopTipsVo(text)); }));
    };
    if (normalTask && normalTask->isComplete()) {
        tipLater(FIRST_TIP_MS, S::taskFinishTips() + S::taskTypeNameNormal() + S::tipsYouGot() +
                                   getTaskAwardDetail(*normalTask));
        exp += normalTask->addExp;
        normalTip = true;
    }
    if (dailyTask && dailyTask->isComplete()) {
        // When both tasks are finished the notices come at 500 and 6500 ms, so the second appears
        // once the first has had its 6 s. A daily task finished alone takes the early slot.
        tipLater(
            normalTip ? SECOND_TIP_MS : FIRST_TIP_MS,
            S::taskFinishTips() + S::taskTypeNameDaily() + S::tipsYouGot() + getTaskAwardDetail(*dailyTask));
        exp += dailyTask->addExp;
    }
    // One pair of notifications covers both tasks: 20 and 30 exp are sent once as 50, and a sum of
    // 0 sends neither. They go out at once, ahead of the delayed notices, with the level check
    // before the exp.
    if (exp > 0) {
        send(VarevedGameFacade::CHECK_LEVEL_UP_AWARD);
        send(VarevedGameFacade::SHOW_TASK_ADD_EXPS, exp);
    }
}

}  // namespace billiard
