/*
 * Keeps the player's state and reports what the player did to the server through a stored queue.
 * The own record is held twice, as _self and _selfClone: getters read the clone, so setters change
 * both. addSyncDatas applies a record's local effect, queues it and posts what is waiting; the
 * answer goes through updateSelfAndClearPostedSyncDatas, which installs the returned player record
 * and takes posted entries off the queue. _postedSyncDataHashs marks records under way, and a hash
 * must be released after success and failure alike. Failed writes stay pending and are tried again
 * by a timer.
 */
#include "billiard/model/player/PlayerProxy.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/data/server/Md5.h"
#include "common/utils/FieldText.h"
#include "platform/core/LogText.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
// Not an owner: the latest constructed instance puts itself here, and the destructor clears it.
PlayerProxy* g_proxy = nullptr;

std::optional<int32_t> parseInt(const std::string& s) {
    return common::wholeNumber<int32_t>(common::trimSpaces(s));
}

// Server and stored texts go into log lines cut short.
std::string cut(const std::string& outside) {
    return platform::LogText::cut(outside);
}
}  // namespace

// An entry that was supplied is left as it is. The constructor has to run this before anything
// reads the time, because nowMs and the wall clock calls use their functions without testing them.
void PlayerEnv::fillClocks() {
    if (!msClock) msClock = [] { return platform::MainLoop::instance().nowMs(); };
    if (!wallClock) wallClock = [] { return wallClockMs(); };
    if (!random) random = [] { return randomUnit(); };
    if (!text) text = [](const std::string& name) { return S::getByName(name).value_or(""); };
}

PlayerProxy::PlayerProxy(std::shared_ptr<PlayerStore> store, PlayerEnv env)
    : platform::mvc::Proxy(NAME),
      // without a store the run still plays, from memory
      _store(store ? std::move(store) : std::make_shared<MemoryPlayerStore>()),
      _env(std::move(env)) {
    _env.fillClocks();
    g_proxy = this;
    // The function holds this, so the destructor has to take it back while this instance is still
    // the registered one.
    SyncDatasVo::setUsernameSource([this] { return getUsername(); });
}

PlayerProxy::~PlayerProxy() {
    // Both callbacks hold this and must not fire after the object is gone.
    timers().cancel(_heartTimer);
    timers().cancel(_userRetryTimer);
    // If a later instance has registered itself meanwhile, its pointer and username source stay in
    // place.
    if (g_proxy == this) {
        g_proxy = nullptr;
        SyncDatasVo::setUsernameSource(nullptr);
    }
}

PlayerProxy* PlayerProxy::proxy() {
    return g_proxy;
}

void PlayerProxy::logInfo(const std::string& s) const {
    if (_env.logInfo) _env.logInfo(s);
}
void PlayerProxy::logError(const std::string& s) const {
    if (_env.logError) _env.logError(s);
}
std::string PlayerProxy::text(const std::string& name) const {
    return _env.text ? _env.text(name) : std::string();
}
int64_t PlayerProxy::nowMs() const {
    return _env.msClock();
}
platform::TimerService& PlayerProxy::timers() const {
    return _env.timers ? *_env.timers : platform::MainLoop::instance().timers();
}
// Empty until an own record exists, which callers take as having no account.
std::string PlayerProxy::currentAccount() const {
    return _selfClone ? _selfClone->userId : std::string();
}

// ---------------------------------------------------------------- the own record

void PlayerProxy::refreshSelf() {
    // Copies from _self to the clone and never the other way: a value written to the clone alone
    // is lost here.
    if (_self) _selfClone = _self->clone();
}

// Installs a new own record in a fixed order. The finished-task test and previousId need the old
// clone, so both come before it is replaced; the setters that follow need the new clone, because
// coins are matched by its user id.
void PlayerProxy::setSelf(UserInfoVoPtr value) {
    if (!value) {
        logError("PlayerProxy.setSelf without a user record");
        return;
    }
    logInfo("SELF USER_ID:" + cut(value->userId) + " " + cut(value->username) + " " +
            std::to_string(value->coin));

    if (_selfClone) {
        // A task counts as finished when the new record is exactly one step ahead: from 7 to 8
        // reports 7, while from 7 to 7 or to 9 gives -1, meaning no tip.
        int32_t normal = value->normalTaskId == _selfClone->normalTaskId + 1 ? _selfClone->normalTaskId : -1;
        int32_t daily = value->dailyTaskId == _selfClone->dailyTaskId + 1 ? _selfClone->dailyTaskId : -1;
        if ((normal >= 0 || daily >= 0) && _env.showTaskInfoOnTopTips)
            _env.showTaskInfoOnTopTips(normal, daily);
    }
    // Has to be read before the clone changes, or it would name the new account.
    const std::string previousId = currentAccount();

    // The caller's object itself is kept, so the changes below and in later setters show up in it
    // too.
    _self = value;
    if (_env.saveLocalUsername) _env.saveLocalUsername(_self->username);
    if (_env.saveLocalUserId) _env.saveLocalUserId(_self->userId);

    if (_env.localGameAimTools) {
        if (auto used = _env.localGameAimTools()) {
            // Tools used in the running game are taken off the record's counts: 5,2,1 with 1,0,1
            // used becomes 4,2,0. The resize gives the loop three entries to index even when the
            // record carries fewer.
            _self->aimTools.resize(std::max<size_t>(_self->aimTools.size(), 3), 0);
            for (size_t i = 0; i < 3; ++i) _self->aimTools[i] -= (*used)[i];
        }
    }
    _selfClone = _self->clone();

    // Records a first-run guest queued before this device's first log-in belong to this account.
    if (_env.generatedLocalUserId && !previousId.empty() && previousId != _self->userId &&
        previousId == _env.generatedLocalUserId()) {
        // Reached only when the previous id is the device's generated one. On a change between two
        // other accounts the records keep their owner and wait until that account is back.
        adoptLocalRecords(previousId, _self->userId);
    }

    // The values are in both copies already; the setters run for what they do besides, which is
    // saving locally and notifying, and for their lower bound of zero on hearts and coins.
    setDiamonds(_self->diamond);
    setAimTools(_self->aimTools);
    setHeart(_self->heart);
    setSelfCoins(_self->coin);
    if (_env.updateCueDatas) _env.updateCueDatas(_self->cueDatas);
    refreshSelf();
    if (_env.setTaskInfo) _env.setTaskInfo(*_self);
    if (isGusetUser()) sendNotification(F::GC_SET_LOCAL_USERNAME_BY_GAME_CENTER);
    if (_env.isPc && _env.setHasOfferWall) _env.setHasOfferWall(isFacebookUser());
    // Hearts and experience may both have changed, so the countdown is worked out anew before
    // listeners are told that the record is ready.
    heartUpdate();
    sendNotification(F::UPDATE_SELF_INFO);
}

// Builds the own record from the guest's local values. Unlike setSelf it saves nothing, sends no
// notification and starts no heart countdown.
void PlayerProxy::initLocalSelf() {
    auto u = std::make_shared<UserInfoVo>();
    u->userId = _env.localUserId ? _env.localUserId() : "";
    u->username = _env.localUsername ? _env.localUsername() : "";
    u->userSource = 2;
    u->diamond = _env.localDiamonds ? _env.localDiamonds() : 0;
    u->heart = _env.localHeart ? _env.localHeart() : 0;
    u->aimTools = _env.getLocalAimTools ? _env.getLocalAimTools() : std::vector<int32_t>{0, 0, 0};
    u->coin = _env.localGoldenCoin ? _env.localGoldenCoin() : 0;
    if (_env.currNormalTask) {
        // Without a current task the record keeps its default task fields.
        if (auto t = _env.currNormalTask()) std::tie(u->normalTaskId, u->normalTaskVal) = *t;
    }
    if (_env.currDailyTask) {
        if (auto t = _env.currDailyTask()) std::tie(u->dailyTaskId, u->dailyTaskVal) = *t;
    }
    _self = u;
    _selfClone = u->clone();
}

int32_t PlayerProxy::getDiamonds() const {
    return _selfClone ? _selfClone->diamond : 0;
}
int32_t PlayerProxy::getCoins() const {
    return _selfClone ? _selfClone->coin : 0;
}
std::string PlayerProxy::getUsername() const {
    return _selfClone ? _selfClone->username : "";
}

// The result has three entries whatever the record holds: {4} gives 4,0,0, and entries past the
// third are left out.
std::vector<int32_t> PlayerProxy::getAimTools() const {
    std::vector<int32_t> out{0, 0, 0};
    if (_selfClone) {
        for (size_t i = 0; i < 3 && i < _selfClone->aimTools.size(); ++i) out[i] = _selfClone->aimTools[i];
    }
    return out;
}

// The local save has a floor of zero, but both copies and the notification carry the number as
// given: -5 is held as -5 and saved as 0.
void PlayerProxy::setDiamonds(int32_t diamonds) {
    if (_self) _self->diamond = diamonds;
    if (_selfClone) _selfClone->diamond = diamonds;
    if (_env.isMobile && _env.saveLocalDiamonds) _env.saveLocalDiamonds(std::max(diamonds, 0));
    sendNotification(F::UPDATE_SELF_DIAMONDS, diamonds);
}

void PlayerProxy::changeDiamonds(int32_t changes) {
    // No change means no save and no notification.
    if (changes == 0) return;
    setDiamonds((_self ? _self->diamond : 0) + changes);
}

// Picks the record by user id, the own one first and then the opponent. An id that matches neither
// changes nothing, and a negative amount is taken as zero.
void PlayerProxy::setUserGoldenCoin(const std::string& userId, int32_t coin) {
    if (coin < 0) coin = 0;
    if (_selfClone && userId == _selfClone->userId) {
        if (_self) _self->coin = coin;
        _selfClone->coin = coin;
        sendNotification(F::UPDATE_SELF_COIN, coin);
        if (_env.isMobile && _env.saveLocalGoldenCoin) _env.saveLocalGoldenCoin(coin);
    } else if (_opponent && userId == _opponent->userId) {
        _opponent->coin = coin;
        sendNotification(F::UPDATE_OPPONENT_COIN, coin);
    }
}

void PlayerProxy::setSelfCoins(int32_t coin) {
    setUserGoldenCoin(currentAccount(), coin);
}
void PlayerProxy::changeSelfCoin(int32_t val) {
    // A loss greater than the balance ends at zero through setUserGoldenCoin: 30 coins and -50
    // give -20, stored as 0.
    setSelfCoins(getCoins() + val);
}

void PlayerProxy::addExp(int32_t val) {
    if (!_selfClone) return;
    int32_t exp = _selfClone->exp + val;
    _selfClone->exp = exp;
    if (_self) _self->exp = exp;
    // The notification carries the new total, not the amount added.
    sendNotification(F::UPDATE_SELF_INFO, exp);
}

void PlayerProxy::setAimTools(const std::vector<int32_t>& aimTools) {
    if (_self) _self->aimTools = aimTools;
    if (_selfClone) _selfClone->aimTools = aimTools;
    if (_env.saveLocalAimTools) _env.saveLocalAimTools(aimTools);
    sendNotification(F::UPDATE_AIM_TOOLS_VIEW);
}

// Changes both copies, skipping one that is not there, and sends no notification of its own.
void PlayerProxy::updateNormalTaskInfo(int32_t taskId, int32_t taskVal) {
    for (auto* u : {_self.get(), _selfClone.get()}) {
        if (!u) continue;
        u->normalTaskId = taskId;
        u->normalTaskVal = taskVal;
    }
}

void PlayerProxy::updateDailyTaskInfo(int32_t taskId, int32_t taskVal) {
    for (auto* u : {_self.get(), _selfClone.get()}) {
        if (!u) continue;
        u->dailyTaskId = taskId;
        u->dailyTaskVal = taskVal;
    }
}

void PlayerProxy::renewLastLvl() {
    // Without an own record this is the level for zero experience; without a level function it is
    // 1.
    _lastLvl = _env.userLevelByExp ? _env.userLevelByExp(_selfClone ? _selfClone->exp : 0) : 1;
}

// ---------------------------------------------------------------- account type

bool PlayerProxy::isFacebook(const std::string& uId) {
    return uId.starts_with("100");
}
bool PlayerProxy::isWeibo(const std::string& uId) {
    return uId.starts_with("400");
}
bool PlayerProxy::isQq(const std::string& uId) {
    return uId.starts_with("500");
}

// Gives the name of a language text, not the text itself. An id with none of the three prefixes,
// an empty one included, counts as a guest.
std::string PlayerProxy::userTypeTextName(const std::string& userId) {
    if (isFacebook(userId)) return "userTypeFacebook";
    if (isWeibo(userId)) return "userTypeWeibo";
    if (isQq(userId)) return "userTypeQQ";
    return "userTypeGuest";
}

std::string PlayerProxy::getUserTypeName(const std::string& userId) const {
    return text(userTypeTextName(userId));
}
std::string PlayerProxy::getUserTypeName() const {
    return getUserTypeName(currentAccount());
}
bool PlayerProxy::isFacebookUser() const {
    return isFacebook(currentAccount());
}
bool PlayerProxy::isWeiboUser() const {
    return isWeibo(currentAccount());
}
bool PlayerProxy::isQQUser() const {
    return isQq(currentAccount());
}
bool PlayerProxy::isSocialUser() const {
    return isFacebookUser() || isWeiboUser() || isQQUser();
}

// ---------------------------------------------------------------- hearts

void PlayerProxy::setHeart(int32_t val) {
    // A negative count is logged and stored as zero. There is no upper bound here; the maximum is
    // compared in isMaxHeart and heartUpdate.
    if (val < 0) {
        logError("PlayerProxy.setHeart val < 0 " + std::to_string(val));
        val = 0;
    }
    if (_env.saveLocalHeart) _env.saveLocalHeart(val);
    if (_self) _self->heart = val;
    if (_selfClone) _selfClone->heart = val;
}

void PlayerProxy::subHeartAtLocal(uint32_t val, const std::string& postions) {
    (void)postions;
    if (val == 0 || !_selfClone) return;
    // The subtraction is done in 64 bits because an int32_t minus a uint32_t is unsigned: 2 hearts
    // minus 3 would wrap to 4294967295, but here it is -1, which setHeart turns into 0.
    setHeart(static_cast<int32_t>(static_cast<int64_t>(_selfClone->heart) - val));
}

// Both values have to be in place before heartUpdate, which works out the countdown from them. A
// missing time leaves the earlier one as it was.
void PlayerProxy::setHeartDatas(int32_t heart, std::optional<double> recoverHeartAt) {
    setHeart(heart);
    if (recoverHeartAt && _selfClone) _selfClone->recoverHeartAt = recoverHeartAt;
    heartUpdate();
    sendNotification(F::UPDATE_SELF_INFO);
}

bool PlayerProxy::isMaxHeart() const {
    if (!_selfClone) return false;
    // With no maximum configured the limit is 0, so a record with any count from zero up is full.
    return _selfClone->heart >= (_env.maxHeartByExp ? _env.maxHeartByExp(_selfClone->exp) : 0);
}

int64_t PlayerProxy::getHeartRecoverLeftTime() const {
    // Counts down from the value noted at the last update: 60000 ms noted at 1000 and asked for at
    // 21000 leaves 40000. It is not held at zero once the time has passed.
    return _heartLeftTime - (nowMs() - _heartUpdateTime);
}

bool PlayerProxy::heartTimerRunning() const {
    return _heartTimer && timers().isActive(_heartTimer);
}

void PlayerProxy::heartUpdate() {
    // Cancelling first keeps it to one countdown, however often this is called.
    timers().cancel(_heartTimer);
    _heartTimer = 0;
    if (!_selfClone) return;
    const double wall = static_cast<double>(_env.wallClock());
    // A record without a start time begins its recovery now. _self gets the time too, or
    // refreshSelf at the end would drop it.
    if (!_selfClone->recoverHeartAt) {
        _selfClone->recoverHeartAt = wall;
        if (_self) _self->recoverHeartAt = wall;
    }
    const int64_t recover = _env.heartRecoverTime ? _env.heartRecoverTime() : 0;
    const int32_t maxHeart = _env.maxHeartByExp ? _env.maxHeartByExp(_selfClone->exp) : 0;
    if (_selfClone->heart < maxHeart && recover <= 0) {
        // Without a recovery time the countdown would fire every frame and ask the server each time.
        logError("PlayerProxy heart recovery time missing; hearts do not recover locally");
    } else if (_selfClone->heart < maxHeart) {
        _heartUpdateTime = nowMs();
        // The time already gone by is taken off: with a recovery of 300000 ms and a start 100000
        // ms ago, 200000 ms remain. Wall clock time is used because recoverHeartAt is on that
        // clock, while the countdown itself runs on nowMs.
        _heartLeftTime = recover - static_cast<int64_t>(wall - *_selfClone->recoverHeartAt);
        if (_heartLeftTime <= 0) {
            // The heart is already due, so listeners are told to get the remote value, and the
            // local countdown starts over at its full length instead of firing at once.
            sendNotification(F::HEAET_UPDATE_REMOTE_VAL);
            _heartLeftTime = recover;
        }
        _heartTimer = timers().setTimeout(_heartLeftTime, [this] { onHeartTimer(); });
    }
    refreshSelf();
}

// Adds one heart and leaves it to heartUpdate whether another countdown starts. When hearts are
// now full none does, and the two time fields set here stay as they are.
void PlayerProxy::onHeartTimer() {
    _heartTimer = 0;
    if (!_selfClone) return;
    setHeart(_selfClone->heart + 1);
    _heartLeftTime = _env.heartRecoverTime ? _env.heartRecoverTime() : 0;
    _heartUpdateTime = nowMs();
    heartUpdate();
    sendNotification(F::UPDATE_SELF_INFO);
}

// ---------------------------------------------------------------- opponent, computer, details

void PlayerProxy::setOpponent(UserInfoVoPtr value) {
    if (value) {
        logInfo("OPPONENT USER_ID:" + cut(value->userId) + " " + cut(value->username) + " " +
                std::to_string(value->coin));
    }
    // Null is accepted, unlike in setSelf: it clears the opponent, and the notification carries
    // the null on.
    _opponent = value;
    sendNotification(F::UPDATE_OPPONENT_INFO, value);
}

// The id "1" ties this pair to getUserDetail, which answers that id from _robotDetailVo.
void PlayerProxy::initLocalComputer() {
    _computer = std::make_shared<UserInfoVo>();
    _computer->userId = "1";
    _computer->username = text("computerName");
    _computer->coin = 0;
    _robotDetailVo = std::make_shared<UserDetailVo>();
    _robotDetailVo->userId = "1";
}

void PlayerProxy::getUserDetail(const std::string& userId) {
    // The computer player's details are sent within this call; for other ids the notification
    // comes with the server's answer.
    if (userId == "1") {
        if (!_robotDetailVo) initLocalComputer();
        sendNotification(F::GET_USER_DETAIL_SUCCESS, _robotDetailVo);
        return;
    }
    Remoting::getUserDetailVo(
        userId,
        [this](const RemoteValue& v) {
            // An answer that cannot be read as user details ends in the same notification as a
            // failed call.
            auto detail = UserDetailVo::fromAmf(v);
            if (detail)
                sendNotification(F::GET_USER_DETAIL_SUCCESS, detail);
            else
                sendNotification(F::GET_USER_DETAIL_FAILT);
        },
        [this](const RemotingFaultValue&) { sendNotification(F::GET_USER_DETAIL_FAILT); });
}

// ---------------------------------------------------------------- local games per day

void PlayerProxy::setLocalGameLeft(int32_t played) {
    // The field holds the games played, and what is left comes from the limit: a limit of 10 with
    // 8 played leaves 2. The limit therefore has to be set before this is called.
    _localGameLeft = played;
    const int32_t left = _localGameLimit - _localGameLeft;
    const int64_t now = nowMs();
    // The tip appears when few games are left but not when none are, and at most once in 30
    // seconds.
    if (left > 0 && left <= _localGameTipsLeft && now > _showLocalLeftTime + 30000) {
        _showLocalLeftTime = now;
        std::string tip = text("localLimitLeftTips");
        auto at = tip.find("{val}");
        // 5 is the length of the placeholder "{val}". A text without it is shown as it is.
        if (at != std::string::npos) tip.replace(at, 5, std::to_string(left));
        if (_env.showTopTips) _env.showTopTips(tip);
    }
}

// ---------------------------------------------------------------- other state

void PlayerProxy::setDailyAwardInfo(double collectAtMs, double systemNowMs, int32_t betweenMs) {
    auto vo = std::make_shared<DailyAwardVo>();
    // Notes the moment on the local clock for which betweenTime holds.
    vo->getThisTime = static_cast<double>(nowMs());
    const int32_t b = betweenMs / 1000;
    // Both times come from the caller, so the local clock plays no part: with an interval of
    // 3600000 ms and 600 seconds gone by, 3000 seconds remain. Past the interval the result is 0.
    const double elapsed = (systemNowMs - collectAtMs) / 1000.0;
    vo->betweenTime = elapsed > b ? 0 : AmfFields::toInt32(b - elapsed);
    _dailyAwardVo = vo;
}

// Anything stored that is not an object is read as a new empty one, so callers can use asObject
// without testing it.
RemoteValue PlayerProxy::leaderboard() {
    RemoteValue v = _store->getConfig(GC_LEADERBOARD_KEY);
    if (v.type() != RemoteValue::Type::Object || !v.asObject()) return RemoteValue(platform::makeAmfObject());
    return v;
}

// Starts from the stored object, so the other leaderboard entries survive a change to one of them.
void PlayerProxy::setLeaderboardValue(const std::string& key, int32_t value) {
    RemoteValue lb = leaderboard();
    // A fresh node, so the stored value is replaced as a whole.
    auto copy = std::make_shared<platform::AmfObject>(*lb.asObject());
    copy->set(key, value);
    if (!_store->setConfig(GC_LEADERBOARD_KEY, RemoteValue(copy)))
        logError("setConfigToSO " + std::string(GC_LEADERBOARD_KEY));
}

// This entry is a running total, so it is stored and sent on each call, while the three methods
// below act when nothing is stored or the new value is higher.
void PlayerProxy::postLBWinCoins(int32_t winCoins) {
    RemoteValue lb = leaderboard();
    int32_t sum = winCoins + AmfFields(lb).i32("top_win_coins");
    setLeaderboardValue("top_win_coins", sum);
    sendNotification(F::GC_SUBMIT_SCORE_WIN_COINS, sum);
}

void PlayerProxy::postLBTotalCoins() {
    RemoteValue lb = leaderboard();
    const RemoteValue* stored = remoteMember(lb, "top_coins");
    int32_t coins = getCoins();
    // The first value is stored and sent whatever it is, even 0; after that it has to beat the
    // stored one.
    if (!stored || stored->isNone() || AmfFields(lb).i32("top_coins") < coins) {
        setLeaderboardValue("top_coins", coins);
        sendNotification(F::GC_SUBMIT_SCORE_TOTAL_COINS, coins);
    }
}

void PlayerProxy::postLBTimeSpend(int32_t val) {
    RemoteValue lb = leaderboard();
    const RemoteValue* stored = remoteMember(lb, "top_time_spend");
    if (!stored || stored->isNone() || AmfFields(lb).i32("top_time_spend") < val) {
        setLeaderboardValue("top_time_spend", val);
        sendNotification(F::GC_SUBMIT_SCORE_TIME_TIME, val);
    }
}

void PlayerProxy::postLBTimeScore(int32_t val) {
    RemoteValue lb = leaderboard();
    const RemoteValue* stored = remoteMember(lb, "top_time_score");
    if (!stored || stored->isNone() || AmfFields(lb).i32("top_time_score") < val) {
        setLeaderboardValue("top_time_score", val);
        sendNotification(F::GC_SUBMIT_SCORE_TIME_SCORE, val);
    }
}

void PlayerProxy::syncBuddys() {
    if (isFacebookUser()) sendNotification(F::GET_FACEBOOK_FRIENDS);
}

void PlayerProxy::setBuddys(std::vector<BuddyEntry> vals) {
    _buddys = std::move(vals);
    sendNotification(F::GET_BUDDYS_SUCCESS);
}

std::optional<std::vector<std::string>> PlayerProxy::getBuddyIds() const {
    // Nullopt says that no friend list has been set, while an empty list says there are no
    // friends.
    if (!_buddys) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& b : *_buddys) ids.push_back(b.userId);
    return ids;
}

void PlayerProxy::checkMerge(bool showDialog) {
    const bool merged = _env.isMerge && _env.isMerge();
    logInfo(std::string("checkMerge ") + (_env.isMobile ? "true" : "false") + " " +
            (isGusetUser() ? "true" : "false") + " " + (merged ? "true" : "false"));
    // The server is asked only on mobile, for a social account that is not merged yet.
    if (!_env.isMobile || !isSocialUser() || merged) return;
    Remoting::canMerge(
        [this, showDialog](const RemoteValue& v) {
            if (!v.isNumber()) return;
            int32_t r = AmfFields::toInt32(v.toNumber());
            int32_t limit = _env.mergeLimit ? _env.mergeLimit() : 0;
            // The answer must lie from 0 up to but not including the limit. With no limit
            // configured the range is empty and nothing happens.
            if (r >= 0 && r < limit) {
                if (showDialog)
                    showMergeDialog();
                else
                    sendNotification(F::CAN_MERGE_USER);
            }
        },
        [this](const RemotingFaultValue& f) { logError("checkMerge " + cut(f.text())); });
}

void PlayerProxy::showMergeDialog() {
    if (_env.showMergeDialog) _env.showMergeDialog(getUserTypeName());
}

void PlayerProxy::setAdminRole(std::vector<std::string> value) {
    _adminRole = std::move(value);
    if (isTrickEditor() && _env.clearPrePublish) _env.clearPrePublish();
}

bool PlayerProxy::isTrickEditor() const {
    // Until roles have been set the answer is no.
    return _adminRole &&
           std::find(_adminRole->begin(), _adminRole->end(), "trickEditor") != _adminRole->end();
}

// Anything but a stored Boolean true counts as off, a missing value included. The first call also
// writes, so this getter is not free of side effects.
bool PlayerProxy::ctrUserRing() {
    RemoteValue v = getUserConfigFromSO(CTR_USE_RING_KEY);
    bool on = v.type() == RemoteValue::Type::Boolean && v.asBool();
    // Once a run: write the choice back and note it in the running game's counter.
    if (!_ringOperInit) {
        _ringOperInit = true;
        setUserConfigToSO(CTR_USE_RING_KEY, on);
        recordRingChoice(on);
    }
    return on;
}

void PlayerProxy::setCtrUserRing(bool value) {
    // The comparison goes through the getter, which may do its once-a-run write here, and an
    // unchanged choice ends without a write or a notification.
    if (ctrUserRing() == value) return;
    setUserConfigToSO(CTR_USE_RING_KEY, value);
    sendNotification(F::CHANGE_MOBILE_CTR_MODE, value);
    recordRingChoice(value);
}

void PlayerProxy::recordRingChoice(bool value) {
    if (!_env.getOperVal || !_env.setOperVal) return;
    auto cur = _env.getOperVal(12);
    if (!cur) return;  // no game running
    int32_t n = *cur + 1;
    // Switching off always leaves an even count: 3 becomes 4, and 4 becomes 6 by way of 5.
    // Switching on just adds one, so 4 becomes 5.
    if (n % 2 != 0 && !value) ++n;
    _env.setOperVal(12, n);
}

// ---------------------------------------------------------------- the player's own store

RemoteValue PlayerProxy::getUserConfigFromSO(const std::string& key) {
    if (!_selfClone || _selfClone->userId.empty()) {
        logError("getUserConfigFromSO Error 2 no own record " + key);
        return RemoteValue();
    }
    const std::string& id = _selfClone->userId;
    // Pending writes get another chance before the read. A value that still cannot be written is
    // newer than the stored one, so it is the one returned.
    retryUserWrites();
    auto pending = _pendingUserWrites.find({id, key});
    if (pending != _pendingUserWrites.end()) return pending->second;
    auto v = _store->getUserConfig(id, key);
    // No result at all means the store is unavailable; a key that is merely absent comes back as a
    // none value.
    if (!v) {
        logError("getUserConfigFromSO Error 1 cannot open the store of " + cut(id));
        return RemoteValue();
    }
    return *v;
}

bool PlayerProxy::setUserConfigToSO(const std::string& key, const RemoteValue& value) {
    if (!_selfClone || _selfClone->userId.empty()) {
        // No account yet: nothing belongs to anybody, the common store takes it.
        return _store->setConfig(key, value);
    }
    const std::string id = _selfClone->userId;
    if (_store->setUserConfig(id, key, value)) {
        // An older pending value for this key has to go before the retry, or the retry would write
        // it over the new one.
        _pendingUserWrites.erase({id, key});
        retryUserWrites();
        return true;
    }
    logError("setUserConfigToSO cannot write the store of " + cut(id) + " key " + key);
    // The map holds one value for each account and key, so a later failed write replaces an
    // earlier one.
    _pendingUserWrites[{id, key}] = value;
    scheduleUserRetry();
    return false;
}

void PlayerProxy::scheduleUserRetry() {
    // One timer serves the pending values and the unsaved queue together.
    if (_userRetryTimer && timers().isActive(_userRetryTimer)) return;
    // Keep trying while anything is pending: an outage longer than a retry or two must not lose
    // the write when nothing else touches the store before the run ends.
    _userRetryTimer = timers().setTimeout(USER_STORE_RETRY_MS, [this] {
        // Cleared first, so that a failed queue write within the retry can set the next timer; the
        // test at the top then stops a second one.
        _userRetryTimer = 0;
        retryUserWrites();
        if (!_pendingUserWrites.empty() || _queueUnsaved) scheduleUserRetry();
    });
}

void PlayerProxy::retryUserWrites() {
    // The queue is taken from what the store reads back, and writeStoredQueue clears the flag once
    // the write succeeds.
    if (_queueUnsaved) writeStoredQueue(readStoredQueue());
    for (auto it = _pendingUserWrites.begin(); it != _pendingUserWrites.end();) {
        // The entry names the account it was written for, so it reaches that store even after a
        // change of account.
        if (_store->setUserConfig(it->first.first, it->first.second, it->second))
            it = _pendingUserWrites.erase(it);
        else
            ++it;
    }
}

// ---------------------------------------------------------------- the sync queue

std::vector<SyncDatasVoPtr> PlayerProxy::readStoredQueue() {
    std::vector<SyncDatasVoPtr> out;
    RemoteValue stored = _store->getConfig(SYNC_DATAS_KEY);
    // A none value is how writeStoredQueue leaves an empty queue, so there is nothing to repair.
    if (stored.isNone()) return out;
    size_t dropped = 0;
    auto items = remoteListItems(stored);
    for (const RemoteValue& item : items) {
        if (auto s = SyncDatasVo::fromAmf(item))
            out.push_back(s);
        else
            ++dropped;
    }
    if (stored.type() != RemoteValue::Type::Array && stored.type() != RemoteValue::Type::Object &&
        stored.type() != RemoteValue::Type::VectorObject) {
        // A stored value that is no kind of list counts as one bad element, so that it gets
        // replaced below as well.
        dropped = 1;
    }
    if (dropped) {
        // One bad element must not cost the player the rest of the queue.
        logError("SYNC_DATAS holds " + std::to_string(dropped) +
                 " element(s) that are not sync records; dropped");
        // With the kept records written back, later reads do not meet the same bad elements again.
        writeStoredQueue(out);
    }
    return out;
}

// Replaces the whole stored queue, so callers pass in all the records that are to stay. An empty
// queue is stored as a none value rather than as an empty list.
void PlayerProxy::writeStoredQueue(const std::vector<SyncDatasVoPtr>& queue) {
    RemoteValue v;
    if (!queue.empty()) {
        std::vector<RemoteValue> items;
        for (const auto& s : queue) items.push_back(s->toAmf(true));
        v = makeRemoteList(std::move(items));
    }
    if (_store->setConfig(SYNC_DATAS_KEY, v)) {
        _queueUnsaved = false;
        return;
    }
    // The store keeps the value readable for this run; write it again until it reaches the disk,
    // or a restart would find records missing whose coins were already taken.
    logError("setConfigToSO SYNC_DATAS write failed");
    _queueUnsaved = true;
    scheduleUserRetry();
}

std::vector<SyncDatasVoPtr> PlayerProxy::storedSyncDatas() {
    return readStoredQueue();
}

// Swaps a queued record for a newer one with the same hash. False means nothing was replaced: no
// hash, already under way, or not in the queue.
bool PlayerProxy::replaceWaitingSyncData(const SyncDatasVoPtr& record) {
    if (!record || !record->hasHash()) return false;
    const std::string& h = record->hash();
    // A posted record can no longer be changed, since the server may already have the earlier
    // content.
    if (std::find(_postedSyncDataHashs.begin(), _postedSyncDataHashs.end(), h) != _postedSyncDataHashs.end())
        return false;
    std::vector<SyncDatasVoPtr> queue = readStoredQueue();
    for (auto& q : queue) {
        if (q->hash() != h) continue;
        // Copied out before the assignment overwrites it; a new record that names no owner
        // inherits this one.
        std::string owner = q->ownerUserId;
        q = record;
        if (q->ownerUserId.empty()) q->ownerUserId = owner;
        writeStoredQueue(queue);
        return true;
    }
    return false;
}

void PlayerProxy::mergeIntoStoredQueue(const std::vector<SyncDatasVoPtr>& list) {
    if (list.empty()) return;
    std::vector<SyncDatasVoPtr> queue = readStoredQueue();
    bool changed = false;
    for (const auto& s : list) {
        if (!s) continue;
        // A hash that is already queued keeps its existing record. The queue grows during the
        // loop, so a repeat within the list is caught too.
        bool known = std::any_of(queue.begin(), queue.end(),
                                 [&](const SyncDatasVoPtr& q) { return q->hash() == s->hash(); });
        if (known) continue;
        queue.push_back(s);
        changed = true;
    }
    if (changed) writeStoredQueue(queue);
}

// Changes the owner of records that name exactly fromId. Records without an owner need no change,
// as getSyncDatasToPostServer takes them for any account.
void PlayerProxy::adoptLocalRecords(const std::string& fromId, const std::string& toId) {
    std::vector<SyncDatasVoPtr> queue = readStoredQueue();
    bool changed = false;
    for (auto& s : queue) {
        if (s->ownerUserId == fromId) {
            s->ownerUserId = toId;
            changed = true;
        }
    }
    if (changed) writeStoredQueue(queue);
}

// Carries out locally what a record stands for and puts some records' datas into the form that is
// stored and posted. It has to run once for each record, as a second run would move the coins or
// diamonds again.
void PlayerProxy::applyLocalEffect(SyncDatasVo& d) {
    const double now = static_cast<double>(_env.wallClock());
    switch (d.dataType) {
        case 101:
        case 111:
        case 121:
        case 122: {
            // An unknown bet is 0 and leaves the coins alone. A bet above the balance brings the
            // coins to zero, not below.
            int32_t bet = _env.betByRoomType ? _env.betByRoomType(d.roomType) : 0;
            if (bet) setSelfCoins(getCoins() - bet);
            d.datas = RemoteDate{now};
            break;
        }
        case 131:
        case 132:
            d.datas = RemoteDate{now};
            break;
        case 152: {
            const std::string s = d.datasText();
            size_t comma = s.find(',');
            size_t semi = s.find(';');
            std::optional<int32_t> forfeit;
            // The forfeit stands between the first comma and the first semicolon: "5,200;x" has
            // them at 1 and 5, so three characters from position 2 give 200.
            if (comma != std::string::npos && semi != std::string::npos && semi > comma)
                forfeit = parseInt(s.substr(comma + 1, semi - comma - 1));
            if (forfeit)
                setSelfCoins(getCoins() - *forfeit);
            else
                logError("SYNC 152 without a readable forfeit: " + cut(s));
            break;
        }
        case 231:
            setSelfCoins(getCoins() + d.getCoins);
            break;
        case 301:
        case 302: {
            AmfFields task(d.datas);
            // Progress can be read from an object only, and at the end of this case the object is
            // replaced by a text.
            if (!task.isObject()) {
                // A text is the form a stored record already has; anything else cannot be paid
                // or reported with its progress.
                if (!d.datasIsText())
                    logError("SYNC " + std::to_string(d.dataType) +
                             " without a task record: " + cut(remoteValueText(d.datas)));
                break;
            }
            const int32_t id = task.i32("id");
            const int32_t complete = task.i32("completeVal");
            // Pays once the progress has reached the target; below it the record just reports how
            // far the task is.
            if (complete >= task.i32("targetVal")) {
                auto& pay =
                    d.dataType == 301 ? _env.payAndStartNextNormalTask : _env.payAndStartNextDailyTask;
                if (pay) pay();
            }
            // Task 12 with progress 5 gives "12,5". Type 302 adds the time in whole seconds, so
            // 90000 ms makes it "12,5,90".
            std::string txt = std::to_string(id) + "," + std::to_string(complete);
            if (d.dataType == 302) txt += "," + std::to_string(static_cast<int64_t>(now / 1000));
            d.datas = txt;
            break;
        }
        case 401:
        case 402:
        case 403: {
            // Types 401 to 403 ask for feed ids 1 to 3.
            int32_t add = _env.feedAddDiamonds ? _env.feedAddDiamonds(d.dataType - 400) : 0;
            setDiamonds(getDiamonds() + add);
            break;
        }
        case 504: {
            AmfFields t(d.datas);
            if (_env.addTrickFinish) _env.addTrickFinish(t.i32("id"), t.i32("trickType"));
            break;
        }
        case 505: {
            AmfFields t(d.datas);
            if (_env.addFinishTrickRate) _env.addFinishTrickRate(t.i32("id"), t.i32("rate"));
            break;
        }
        case 511: {
            // The id may come as a number or as text, and unreadable text gives 0.
            int32_t id = d.datas.isNumber() ? AmfFields::toInt32(d.datas.toNumber())
                                            : parseInt(d.datasText()).value_or(0);
            if (_env.addDelTrickId) _env.addDelTrickId(id);
            sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
            if (_env.showMyTrichshotDialog) _env.showMyTrichshotDialog();
            break;
        }
        // Other types change nothing here and are simply queued.
        default:
            break;
    }
}

void PlayerProxy::addSyncDatas(std::vector<SyncDatasVoPtr> datas, bool withCueDatas) {
    // Read before the effects run, so all records of this call are given the same owner.
    const std::string account = currentAccount();
    std::vector<SyncDatasVoPtr> list;
    // A record's effect here (coins taken, diamonds given) and the record that reports it to the
    // server reach the disk in one transaction: a kill between two commits would leave coins
    // taken with no record, or a record whose coins come back.
    const bool stored = _store->writeTogether([&] {
        for (auto& d : datas) {
            if (!d) continue;
            applyLocalEffect(*d);
            // A record that already has a hash keeps it, which lets mergeIntoStoredQueue recognise
            // one that is already queued.
            if (!d->hasHash()) {
                // The random number keeps two records of the same type made in the same
                // millisecond apart.
                d->setHash(Md5::hex(getUsername() + std::to_string(d->dataType) +
                                    std::to_string(_env.wallClock()) + numberText(_env.random())));
            }
            if (d->ownerUserId.empty()) d->ownerUserId = account;
            list.push_back(d);
        }
        mergeIntoStoredQueue(list);
    });
    if (!stored) {
        // both stay readable and pending in the stores; the queue is written again until it is
        logError("addSyncDatas: the records and their effects could not be written; retrying");
        // The group can fail as a whole after the writes inside it reported success, so the flag
        // is set here whatever writeStoredQueue left in it.
        _queueUnsaved = true;
        scheduleUserRetry();
    }

    // Shared with both callbacks, because the answer arrives after this method has returned.
    auto postIds = std::make_shared<std::vector<std::string>>();
    // Takes whatever is waiting for this account, not just the records added now, so earlier
    // failed posts go out again here.
    auto taken = getSyncDatasToPostServer(*postIds, withCueDatas);
    if (!taken || taken->empty()) return;
    std::vector<RemoteValue> wire;
    for (const auto& s : *taken) wire.push_back(s->toAmf(false));
    Remoting::postSyncDatas(
        std::move(wire),
        [this, postIds](const RemoteValue& v) {
            ReturnSyncDataVo answer = ReturnSyncDataVo::fromAmf(v);
            if (answer.userinfoVo) {
                // Owners are filled in before listeners get the records, and listeners are told
                // before the new player record is installed.
                markAnswerOwner(answer.syncDatas, answer.userinfoVo->userId);
                sendNotification(F::SYNC_DATAS_SUCCESS, answer.syncDatas);
                updateSelfAndClearPostedSyncDatas(answer.userinfoVo, answer.syncDatas, *postIds,
                                                  SyncOrigin::OwnPost);
            } else {
                // An answer without a player record is treated like a failed call: the records
                // stay queued, and releasing their hashes lets a later call post them.
                postSyncFaild(*postIds);
                sendNotification(F::SYNC_DATAS_FAULT);
            }
        },
        [this, postIds](const RemotingFaultValue&) {
            postSyncFaild(*postIds);
            sendNotification(F::SYNC_DATAS_FAULT);
        });
}

// Collects the records to post and marks them as under way. Nullopt means there is nothing to
// send; otherwise the caller must hand postIds to updateSelfAndClearPostedSyncDatas or
// postSyncFaild once the outcome is known.
std::optional<std::vector<SyncDatasVoPtr>> PlayerProxy::getSyncDatasToPostServer(
    std::vector<std::string>& postIds, bool withCueDatas) {
    const std::string account = currentAccount();
    // Kept as it was before readStoredQueue, to tell an absent queue from a stored value that
    // yields no records.
    RemoteValue raw = _store->getConfig(SYNC_DATAS_KEY);
    std::vector<SyncDatasVoPtr> candidates = readStoredQueue();
    if (withCueDatas && _env.getCueSyncDatas) {
        std::vector<SyncDatasVoPtr> cues = _env.getCueSyncDatas();
        cues.erase(std::remove(cues.begin(), cues.end(), nullptr), cues.end());
        if (!cues.empty()) {
            for (auto& c : cues) {
                if (c->ownerUserId.empty()) c->ownerUserId = account;
            }
            // Cue records go into the stored queue before they are posted, so they outlast a
            // failed post or a restart like the others.
            mergeIntoStoredQueue(cues);
            candidates = readStoredQueue();
        }
    }
    if (candidates.empty()) {
        // Something is stored but holds no usable record, so it is cleared.
        if (!raw.isNone()) writeStoredQueue({});
        return std::nullopt;
    }
    std::vector<SyncDatasVoPtr> taken;
    std::vector<std::string> seen;
    for (const auto& s : candidates) {
        const std::string& h = s->hash();
        if (!s->ownerUserId.empty() && s->ownerUserId != account) continue;  // another account's record waits
        if (std::find(_postedSyncDataHashs.begin(), _postedSyncDataHashs.end(), h) !=
            _postedSyncDataHashs.end())
            continue;
        if (std::find(seen.begin(), seen.end(), h) != seen.end()) continue;
        seen.push_back(h);
        // From here on other calls pass this record over. A hash that is never released keeps its
        // record back for the rest of the run.
        _postedSyncDataHashs.push_back(h);
        postIds.push_back(h);
        taken.push_back(s);
    }
    if (taken.empty()) return std::nullopt;
    return taken;
}

// A hash that is not under way is ignored, so releasing it twice does no harm.
void PlayerProxy::releaseInFlight(const std::string& hash) {
    auto it = std::find(_postedSyncDataHashs.begin(), _postedSyncDataHashs.end(), hash);
    if (it != _postedSyncDataHashs.end()) _postedSyncDataHashs.erase(it);
}

void PlayerProxy::updateSelfAndClearPostedSyncDatas(UserInfoVoPtr uVo,
                                                    const std::vector<SyncDatasVoPtr>& syncDatas,
                                                    std::vector<std::string>& postIds, SyncOrigin origin) {
    // Confirmations through a log-in or the shop carry new server ids just as the own post does;
    // the records' owners must hear of them, or the next save posts a duplicate.
    if (origin == SyncOrigin::Carrier && !syncDatas.empty()) {
        markAnswerOwner(syncDatas, uVo ? uVo->userId : currentAccount());
        sendNotification(F::SYNC_DATAS_SUCCESS, syncDatas);
    }
    // Without a player record the own one stays, and the confirmed records are still handled
    // below.
    if (uVo) setSelf(uVo);
    if (!syncDatas.empty()) {
        if (_env.clearCueSyncDatas) _env.clearCueSyncDatas(syncDatas);
        for (const auto& s : syncDatas) {
            // Type 141 carries the local games as "played,limit": "3,10" sets a limit of 10 with 3
            // played. If either number is unreadable, both are left as they were.
            if (!s || s->dataType != 141) continue;
            const std::string d = s->datasText();
            size_t comma = d.find(',');
            std::optional<int32_t> played, limit;
            if (comma != std::string::npos) {
                played = parseInt(d.substr(0, comma));
                limit = parseInt(d.substr(comma + 1));
            }
            if (!played || !limit) {
                logError("SYNC 141 cannot be read: " + cut(d));
                continue;
            }
            // The limit goes first because setLocalGameLeft works out the remaining games from it.
            setLocalGameLimit(*limit);
            setLocalGameLeft(*played);
        }
    }
    if (!postIds.empty()) {
        // The queue is read afresh, as records may have been added since the post; only those
        // whose hash was posted are removed.
        std::vector<SyncDatasVoPtr> queue = readStoredQueue();
        if (!queue.empty()) {
            size_t before = queue.size();
            queue.erase(std::remove_if(queue.begin(), queue.end(),
                                       [&](const SyncDatasVoPtr& s) {
                                           return std::find(postIds.begin(), postIds.end(), s->hash()) !=
                                                  postIds.end();
                                       }),
                        queue.end());
            if (queue.size() != before) writeStoredQueue(queue);
        }
        // Every carried hash leaves the in-flight set, also one whose record has gone meanwhile.
        for (const auto& h : postIds) releaseInFlight(h);
        // The list is spent, so passing it in again would remove and release nothing.
        postIds.clear();
    }
}

void PlayerProxy::markAnswerOwner(const std::vector<SyncDatasVoPtr>& syncDatas, const std::string& userId) {
    // The answer's records are handled before its player record is installed, at a first log-in
    // with no account set yet: they name the account they came for.
    for (const auto& s : syncDatas)
        if (s && s->ownerUserId.empty()) s->ownerUserId = userId;
}

// Makes the records available for another post. The stored queue is not touched, and the caller's
// list is emptied.
void PlayerProxy::postSyncFaild(std::vector<std::string>& postIds) {
    size_t before = _postedSyncDataHashs.size();
    for (const auto& h : postIds) releaseInFlight(h);
    postIds.clear();
    logInfo("postSyncFaild " + std::to_string(before) + " -> " + std::to_string(_postedSyncDataHashs.size()));
}

// Turns taken records into the same form that addSyncDatas posts. Nothing to send gives a none
// value, not an empty list, and the marking of hashes is left to getSyncDatasToPostServer.
RemoteValue PlayerProxy::syncDatasToRemote(const std::optional<std::vector<SyncDatasVoPtr>>& list) {
    if (!list || list->empty()) return RemoteValue();
    std::vector<RemoteValue> items;
    for (const auto& s : *list) items.push_back(s->toAmf(false));
    return makeRemoteList(std::move(items));
}

}  // namespace billiard
