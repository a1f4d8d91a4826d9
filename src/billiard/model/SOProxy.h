#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/amf/AmfValue.h"
#include "platform/mvc/Proxy.h"
#include "platform/store/StoreDatabase.h"

namespace billiard {

// The game's persistent local store: the common store "pool_config" and one store per user id.
// Every write is stored before the call returns; a write that fails is logged, reported to the
// caller, stays visible to reads and is written again at the next access of any store. A
// player's value never goes to the common store nor is read from it, so one account's data
// cannot reach another.
class SOProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "SOProxy";
    static constexpr const char* COMMON_STORE = "pool_config";

    // Common store
    static constexpr const char* MUTE = "mute";
    static constexpr const char* MOBILE_CTR = "mobileCtr";
    static constexpr const char* FACEBOOK_ACCESS_TOKEN = "facebookMobileAccessToken";
    static constexpr const char* WEIBO_ACCESS_TOKEN = "weiboAccessToken";
    static constexpr const char* WEIBO_UID = "weiboUid";
    static constexpr const char* QQ_OPEN_ID = "QQ_OPEN_ID";
    static constexpr const char* QQ_OPEN_KEY = "QQ_OPEN_KEY";
    static constexpr const char* QQ_EXPIRE_TIME = "QQ_EXPIRE_TIME";
    static constexpr const char* MOBILE_LOGIN_TYPE = "_CN_MOBILE_LOGIN_TYPE";
    static constexpr const char* CHIOCE_LOGIN_TYPE = "_CN_CHIOCE_LOGIN_TYPE";
    static constexpr const char* LOGIN_TIPS_ON_START = "LOGIN_TIPS_ON_START";
    static constexpr const char* MERGE_INFO = "_CN_MERGE_INFO";
    static constexpr const char* UUID = "cn_deviceId";
    // The random secret the device identity of this data folder is derived from (sealed).
    static constexpr const char* DEVICE_SECRET = "cn_deviceSecret";
    static constexpr const char* LOCAL_USER_ID = "localUserId";
    static constexpr const char* LOCAL_USERNAME = "localUsername";
    static constexpr const char* DIAMONDS = "diamonds";
    static constexpr const char* LOCAL_GOLDEN_COIN = "localGoldenCoin";
    static constexpr const char* LOCAL_HEART = "LOCAL_HEART";
    static constexpr const char* AIM_TOOLS = "_CN_AIM_TOOLS";
    static constexpr const char* USE_AIM_TOOLS_COUNT = "USE_AIM_TOOLS_COUNT";
    static constexpr const char* SYNC_DATAS = "SYNC_DATAS";
    static constexpr const char* GC_LEADERBOARD = "GC_LEADERBOARD";
    static constexpr const char* LOCAL_GAME_DATA = "_CN_LOCAL_GAME_DATA";
    static constexpr const char* LOCAL_ROOM_RECORDS = "_CN_LOCAL_ROOM_RECORDS";
    static constexpr const char* HIGH_TIMEMODE = "HIGH_TIMEMODE";
    static constexpr const char* WATCH_REVIEW_TIPS_COUNT = "WATCH_REVIEW_TIPS_COUNT";
    static constexpr const char* BALL_SCALE = "cn_BALL_SCALE";
    static constexpr const char* ANS_STEP_1 = "ANS_STEP_1";
    static constexpr const char* ANS_STEP_2 = "ANS_STEP_2";
    static constexpr const char* TASK_DATA = "_CN_NEW_TASK_DATA";
    static constexpr const char* RATE_DATA = "_CN_RATE_DATA";
    static constexpr const char* GAME_REVIEW_DATA = "GAME_REVIEW_DATA";
    static constexpr const char* SERVER_DOMAIN = "serverDomainV2";
    static constexpr const char* MOBILE_CONFIG_EXPIRE = "CN_MOBILE_CONFIG_EXPIRE";
    static constexpr const char* LASE_SHOW_UPAGRDE = "_CN_LASE_SHOW_UPAGRDE";
    static constexpr const char* CURR_VER = "_CN_CURR_VER";
    static constexpr const char* SAVE_DEBUG_INFO = "SAVE_DEBUG_INFO";

    // Per-user stores
    static constexpr const char* CUE_HAVE = "CUE_HAVE";
    static constexpr const char* CUE_USED = "CUE_USED";
    static constexpr const char* CUE_SELECTED = "CUE_SELECTED";
    static constexpr const char* CUE_SET_AUTO_FIX = "CUE_SET_AUTO_FIX";
    static constexpr const char* CUE_SYNCED = "CUE_SYNCED";
    static constexpr const char* CTR_USE_RING = "CTR_USE_RING";
    static constexpr const char* TRICK_IN_GAME_NEW_IDS = "TRICK_IN_GAME_NEW_IDS";

    // Reserved: no live operation reads or writes them.
    static constexpr const char* LOBBY_SERVER_ADDR = "CN_LOBBY_SERVER_ADDR";
    static constexpr const char* TAB_TOP_TIPS_TIME = "_CN_TAB_TOP_TIPS_TIME";
    static constexpr const char* UN_POST_LOCAK_TASK_ID = "_CN_UN_POST_LOCAK_TASK_ID";
    static constexpr const char* OLD_LOCAL_COIN = "localCoin";
    static constexpr const char* BROKE_TIME = "_CN_BROKE_TIME";
    static constexpr const char* POST_FEEDS = "POST_FEEDS";
    static constexpr const char* OPEN_APP_COUNT = "OPEN_APP_COUNT";
    static constexpr const char* CHECK_LOCAL_TASK_AWARD_DATE = "_CN_CHECK_LOCAL_TASK_AWARD_DATE";
    static constexpr const char* WIN_COINS = "WIN_COINS";

    // Opens the database of the options (environment and user folders when they are empty).
    // When it cannot be opened (logged once) the file is left alone and the proxy works on a
    // store in memory for the run.
    explicit SOProxy(const platform::StoreOptions& options = {});
    // Null: a store in memory for the run.
    explicit SOProxy(std::shared_ptr<platform::StoreDatabase> db);
    ~SOProxy() override;

    // The instance made last, or null.
    static SOProxy* proxy();

    // None (null) when absent.
    platform::AmfValue getConfigFromSO(const std::string& key);
    // Null removes the key. False when storing failed (logged as "setConfigToSO").
    bool setConfigToSO(const std::string& key, const platform::AmfValue& value);

    // The current player's store (by the user id source). Without a user id a write goes to the
    // common store (nothing belongs to an account yet) and a read answers none; a user store that
    // cannot be read or written keeps this run's values in memory and reports the failure.
    void setCurrentUserIdSource(std::function<std::string()> source) { _userId = std::move(source); }
    platform::AmfValue getUserConfigFromSO(const std::string& key);
    bool setUserConfigToSO(const std::string& key, const platform::AmfValue& value);
    // The same with the user id given.
    platform::AmfValue getUserConfig(const std::string& userId, const std::string& key);
    bool setUserConfig(const std::string& userId, const std::string& key, const platform::AmfValue& value);

    // Debug text (only while the debug switch is on).
    void setDebugSwitch(bool on) { _debugSwitch = on; }
    void setDebugTextSource(std::function<std::string()> take) { _takeDebugText = std::move(take); }
    void saveDebugTxt();
    void getDebugTxt();
    void clearDebugTxt();

    // Store defaults of the local settings, written once after the configuration is read.
    struct Defaults {
        bool isPc = false;
        int32_t initDiamonds = 0;
        int32_t initGoldenCoin = 0;
        int32_t maxHeartAtZero = 0;
        std::function<void(bool)> applyMute;  // the sound player
    };
    void initSO(const Defaults& defaults);
    // The same from the edition, the room catalogue's initial currencies (CC) and the heart table of
    // the configuration model; the stored mute goes to the sound player set here.
    void initSO();
    void setMuteSink(std::function<void(bool)> applyMute) { _applyMute = std::move(applyMute); }

    bool persistent() const { return _db && !_db->inMemory(); }
    // Why the store of the options could not be opened, or "" (opened, or a database was given).
    const std::string& openFailure() const { return _openFailure; }
    // Writes what failed earlier; true when nothing is left pending.
    bool retryPendingWrites();
    const std::shared_ptr<platform::StoreDatabase>& database() const { return _db; }

  private:
    struct Opened {
        std::shared_ptr<platform::StoreDatabase> db;
        std::string failure;
    };
    static Opened openStore(const platform::StoreOptions& options);
    explicit SOProxy(Opened opened);
    std::shared_ptr<platform::SharedStore> userStore(const std::string& userId);
    bool write(platform::SharedStore* store, const std::string& key, const platform::AmfValue& value);

    std::string _openFailure;
    std::shared_ptr<platform::StoreDatabase> _db;
    std::shared_ptr<platform::SharedStore> _common;
    // user stores stay open for the run, so a failed write stays pending for the next one
    std::map<std::string, std::shared_ptr<platform::SharedStore>> _users;
    std::map<std::string, platform::AmfValue> _memory;  // when no database could be opened
    // users' values that have no store to go to (no database, or an id no store may take)
    std::map<std::pair<std::string, std::string>, platform::AmfValue> _userMemory;
    std::function<std::string()> _userId;
    std::function<std::string()> _takeDebugText;
    bool _debugSwitch = false;
    std::chrono::steady_clock::time_point _lastReadRetry{};
    std::function<void(bool)> _applyMute;
};

}  // namespace billiard
