#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/DailyAwardVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserDetailVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/player/PlayerEnv.h"
#include "billiard/model/player/PlayerStore.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// One entry of the social friend list; the record itself belongs to the social-network code.
struct BuddyEntry {
    std::string userId;
    std::any vo;
};

// The people at the table: the own record (a server copy and the working copy everybody reads),
// the opponent, the computer, the friend list, hearts, local games per day, and the sync queue.
class PlayerProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "PlayerProxy";
    static constexpr const char* SYNC_DATAS_KEY = "SYNC_DATAS";
    static constexpr const char* GC_LEADERBOARD_KEY = "GC_LEADERBOARD";
    static constexpr const char* CTR_USE_RING_KEY = "CTR_USE_RING";
    static constexpr int64_t USER_STORE_RETRY_MS = 5000;
    // The PC edition's user type of a player on the social network's canvas page.
    static constexpr int USER_TYPE_FACEBOOK_CAVANS = 1;

    PlayerProxy(std::shared_ptr<PlayerStore> store, PlayerEnv env = {});
    ~PlayerProxy() override;

    // The registered instance (the last one constructed and still alive).
    static PlayerProxy* proxy();
    PlayerEnv& env() { return _env; }

    // ---- the own record
    UserInfoVoPtr self() const { return _selfClone; }
    UserInfoVoPtr serverSelf() const { return _self; }
    void setSelf(UserInfoVoPtr value);
    void initLocalSelf();
    void clearSelf() { _lastLvl = -1; }
    int32_t getDiamonds() const;
    int32_t getCoins() const;
    std::string getUsername() const;
    std::vector<int32_t> getAimTools() const;
    void setDiamonds(int32_t diamonds);
    void changeDiamonds(int32_t changes);
    void setUserGoldenCoin(const std::string& userId, int32_t coin);
    void setSelfCoins(int32_t coin);
    void changeSelfCoin(int32_t val);
    void addExp(int32_t val);
    void setAimTools(const std::vector<int32_t>& aimTools);
    void updateNormalTaskInfo(int32_t taskId, int32_t taskVal);
    void updateDailyTaskInfo(int32_t taskId, int32_t taskVal);
    int32_t lastLvl() const { return _lastLvl; }
    void renewLastLvl();

    // ---- account type by user id prefix
    static bool isFacebook(const std::string& uId);
    static bool isWeibo(const std::string& uId);
    static bool isQq(const std::string& uId);
    // The language text name of the account type ("userTypeFacebook", ...).
    static std::string userTypeTextName(const std::string& userId);
    std::string getUserTypeName(const std::string& userId) const;
    std::string getUserTypeName() const;
    bool isFacebookUser() const;
    bool isWeiboUser() const;
    bool isQQUser() const;
    bool isSocialUser() const;
    bool isGusetUser() const { return !isSocialUser(); }

    // ---- hearts
    void subHeartAtLocal(uint32_t val, const std::string& postions);
    void setHeartDatas(int32_t heart, std::optional<double> recoverHeartAt);
    bool isMaxHeart() const;
    int64_t getHeartRecoverLeftTime() const;
    bool heartTimerRunning() const;

    // ---- opponent, computer, statistics
    UserInfoVoPtr opponent() const { return _opponent; }
    void setOpponent(UserInfoVoPtr value);
    UserInfoVoPtr computer() const { return _computer; }
    void initLocalComputer();
    void getUserDetail(const std::string& userId);

    // ---- local games per day
    int32_t localGameLimit() const { return _localGameLimit; }
    int32_t localGameLeft() const { return _localGameLeft; }
    int32_t localGameTipsLeft() const { return _localGameTipsLeft; }
    int32_t getLeftLocalTimes() const { return _localGameLimit - _localGameLeft; }
    void setLocalGameLimit(int32_t value) { _localGameLimit = value == 0 ? 24 : value; }
    void setLocalGameTipsLeft(int32_t value) { _localGameTipsLeft = value; }
    void resetLocalGameLeftAtTimeOut() { setLocalGameLeft(0); }

    // ---- other state
    void setDailyAwardInfo(double collectAtMs, double systemNowMs, int32_t betweenMs);
    std::shared_ptr<DailyAwardVo> dailyAwardVo() const { return _dailyAwardVo; }
    void clearDailyAwardVo() { _dailyAwardVo.reset(); }
    // The newest record the server sent (the award dialog's check or collection).
    void setDailyAwardVo(std::shared_ptr<DailyAwardVo> record) { _dailyAwardVo = std::move(record); }
    void postLBWinCoins(int32_t winCoins);
    void postLBTotalCoins();
    void postLBTimeSpend(int32_t val);
    void postLBTimeScore(int32_t val);
    void syncBuddys();
    void setBuddys(std::vector<BuddyEntry> vals);
    std::optional<std::vector<BuddyEntry>> getBuddys() const { return _buddys; }
    std::optional<std::vector<std::string>> getBuddyIds() const;
    void clearBuddys() { _buddys.reset(); }
    void checkMerge(bool showDialog);
    void showMergeDialog();
    void setAdminRole(std::vector<std::string> value);
    bool isTrickEditor() const;
    bool ctrUserRing();
    void setCtrUserRing(bool value);

    // ---- the current player's own store
    RemoteValue getUserConfigFromSO(const std::string& key);
    // false when storage refused it; the value is kept and written again later, never put into
    // the common store, which every account on the device reads.
    bool setUserConfigToSO(const std::string& key, const RemoteValue& value);
    size_t pendingUserWrites() const { return _pendingUserWrites.size(); }
    // The stored queue could not be written out; it is written again until it is.
    bool syncQueueUnsaved() const { return _queueUnsaved; }

    // ---- the sync queue
    enum class SyncOrigin { OwnPost, Carrier };
    void addSyncDatas(std::vector<SyncDatasVoPtr> datas, bool withCueDatas = true);
    // The pending records of the current account for one carrying call; their hashes go into
    // postIds, which the caller keeps until the call ends. None when nothing is pending.
    std::optional<std::vector<SyncDatasVoPtr>> getSyncDatasToPostServer(std::vector<std::string>& postIds,
                                                                        bool withCueDatas = true);
    void updateSelfAndClearPostedSyncDatas(UserInfoVoPtr uVo, const std::vector<SyncDatasVoPtr>& syncDatas,
                                           std::vector<std::string>& postIds,
                                           SyncOrigin origin = SyncOrigin::Carrier);
    void postSyncFaild(std::vector<std::string>& postIds);
    // The wire form of a carried list (null for none).
    static RemoteValue syncDatasToRemote(const std::optional<std::vector<SyncDatasVoPtr>>& list);

    std::vector<SyncDatasVoPtr> storedSyncDatas();
    // Puts the record in place of the stored one of the same hash while that one waits to be
    // posted; false when it is being posted or is not stored.
    bool replaceWaitingSyncData(const SyncDatasVoPtr& record);
    const std::vector<std::string>& postedSyncDataHashs() const { return _postedSyncDataHashs; }

  private:
    void logInfo(const std::string& s) const;
    void logError(const std::string& s) const;
    std::string text(const std::string& name) const;
    int64_t nowMs() const;
    platform::TimerService& timers() const;
    std::string currentAccount() const;

    void refreshSelf();
    void setHeart(int32_t val);
    void heartUpdate();
    void onHeartTimer();
    void setLocalGameLeft(int32_t played);
    void recordRingChoice(bool value);
    void retryUserWrites();
    void scheduleUserRetry();
    // Gives the returned records without an owner the account of the answer that carried them.
    static void markAnswerOwner(const std::vector<SyncDatasVoPtr>& syncDatas, const std::string& userId);
    RemoteValue leaderboard();
    void setLeaderboardValue(const std::string& key, int32_t value);

    void applyLocalEffect(SyncDatasVo& d);
    std::vector<SyncDatasVoPtr> readStoredQueue();
    void writeStoredQueue(const std::vector<SyncDatasVoPtr>& queue);
    void mergeIntoStoredQueue(const std::vector<SyncDatasVoPtr>& list);
    void releaseInFlight(const std::string& hash);
    void adoptLocalRecords(const std::string& fromId, const std::string& toId);

    std::shared_ptr<PlayerStore> _store;
    PlayerEnv _env;
    UserInfoVoPtr _self;
    UserInfoVoPtr _selfClone;
    UserInfoVoPtr _opponent;
    UserInfoVoPtr _computer;
    std::shared_ptr<UserDetailVo> _robotDetailVo;
    std::optional<std::vector<BuddyEntry>> _buddys;
    bool _ringOperInit = false;
    int32_t _lastLvl = -1;
    platform::TimerId _heartTimer = 0;
    int64_t _heartUpdateTime = 0;
    int64_t _heartLeftTime = 0;
    std::optional<std::vector<std::string>> _adminRole;
    std::shared_ptr<DailyAwardVo> _dailyAwardVo;
    std::vector<std::string> _postedSyncDataHashs;

    int32_t _localGameLimit = 24;
    int32_t _localGameLeft = 0;
    int32_t _localGameTipsLeft = 5;
    int64_t _showLocalLeftTime = 0;

    std::map<std::pair<std::string, std::string>, RemoteValue> _pendingUserWrites;
    platform::TimerId _userRetryTimer = 0;
    bool _queueUnsaved = false;
};

}  // namespace billiard
