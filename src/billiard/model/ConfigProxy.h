/*
 * Turns three XML documents (main, language and mobile) into typed tables and single values, and
 * passes the sections that other proxies own to handlers registered by receiver name. It also
 * keeps run flags, and reads and writes local settings and one unfinished game through the store
 * given to setStore(). Collaborators and section handlers go in first, then the documents, then
 * initConfig() and initMobileConfig(), and the queries come last. Until then the plain getters
 * return the defaults written at the members below. The XML nodes it hands out point into the
 * documents it holds, so they depend on those staying alive.
 */
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "billiard/model/PostFeedVo.h"
#include "platform/amf/AmfValue.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// Forward declarations are enough here because these types appear only behind plain pointers and
// shared_ptr; code that uses their members needs the full definitions.
class SOProxy;
class ServerConfigProxy;
class Table01Config;
class Ball01Config;

// What one configuration section hands to its owner: the elements of its path, an integer
// attribute, or a text.
struct ConfigSection {
    // A pugi::xml_node is a light handle into its document's tree, not a copy of the element. A
    // receiver that keeps these must not use them after the document is destroyed.
    std::vector<pugi::xml_node> nodes;
    // Zero is also the default, so a receiver cannot tell a section without a number from one
    // whose attribute is 0.
    int32_t number = 0;
    std::string text;
};

// One room's multiple-mode settings.
struct MultipleModeConfig {
    std::string roomType;
    // The empty braces zero every slot, so an entry that is never filled reads as 0 and not as
    // garbage.
    std::array<int32_t, 7> combo{};
    std::array<int32_t, 4> onShot{};
    int32_t foulAdd = 0;
    int32_t foulMax = 0;
};

// The configuration model: the three parsed files, the sections handed to their owners in a fixed
// order, the tables and single values it reads itself, the run flags, and the local settings,
// saved local game and rate counter it keeps in the common store.
class ConfigProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ConfigProxy";
    // The stored-copy folder described at loadConfigFile, config_1.24.1/xml/, carries this same
    // number, so copies stored under another version's folder are not picked up.
    static constexpr const char* CLIENT_VERSION = "1.24.1";
    static constexpr double LOCAL_GAME_EXPIRE_MS = 172800000;  // 48 h
    // 24 h in milliseconds: 24 * 60 * 60 * 1000 = 86400000. It is a double like the clock's
    // result, so differences of times compare with it without a conversion.
    static constexpr double UPGRADE_INTERVAL_MS = 86400000;

    // Receivers of the hand-over, by these names.
    static constexpr const char* ROOMS_ONLINE = "RoomsConfigProxy.initOnlineRooms";
    // These strings are the keys under which handlers and received sections are stored. Register
    // through the constants: a key that differs in one letter is a different receiver, and its
    // handler would never see the section.
    static constexpr const char* ROOMS_LOCAL = "RoomsConfigProxy.initLocalRooms";
    static constexpr const char* ROOMS_TRICK = "RoomsConfigProxy.initTrickShotRooms";
    static constexpr const char* ROOMS_OTHER = "RoomsConfigProxy.initOtherRooms";
    static constexpr const char* ROOMS_INIT_TYPE = "RoomsConfigProxy.setInitRoomType";
    static constexpr const char* LOCAL_GAME_LIMIT = "PlayerProxy.setLocalGameLimit";
    static constexpr const char* LOCAL_GAME_TIPS_LEFT = "PlayerProxy.setLocalGameTipsLeft";
    static constexpr const char* NORMAL_TASKS = "TaskProxy.initNormalTaskInfos";
    static constexpr const char* DAILY_TASKS = "TaskProxy.initDailyTaskInfos";
    static constexpr const char* RANK_LIMIT = "RankDatasProxy.setMAX_RANK_LIMIT";
    static constexpr const char* SOCKET_CONFIG = "SocketProxy.initConfig";
    static constexpr const char* FACEBOOK_PAY = "ShopDatasProxy.initFacebookPay";
    static constexpr const char* TIME_CONFIG = "TC.setTimeConfig";
    static constexpr const char* REVIEW_LOCAL = "ReviewMyRecordProxy.setConfigFromLocalXml";
    static constexpr const char* DEFAULT_CUE = "CueDatasProxy.setDefaultCueVo";
    static constexpr const char* ROBOT_CONFIG = "RoomsConfigProxy.initRobotConfig";
    static constexpr const char* TIME_MODE = "TimeModeConfigProxy.init";
    static constexpr const char* LOBBY_SERVER = "ServerConfigProxy.initConfig";
    static constexpr const char* ADS_CONFIG = "AdsProxy.initAdsConfig";
    static constexpr const char* IAP_CONFIG = "ShopDatasProxy.initIAP";
    static constexpr const char* OFFER_WALL = "OfferWallProxy.init";
    static constexpr const char* REVIEW_ONLINE = "ReviewMyRecordProxy.setConfigFromOnline";

    ConfigProxy();
    ~ConfigProxy() override;
    static ConfigProxy* proxy();

    // Collaborators; every one is optional.
    void setStore(SOProxy* store) { _so = store; }
    // Held as a plain pointer, which does not keep the object alive; it has to outlive its use
    // here or be replaced with null first.
    void setServerConfig(ServerConfigProxy* servers) { _servers = servers; }
    // The clock gives milliseconds as a double. An int32_t would overflow after 2147483647 ms,
    // about 24.8 days, while a double holds whole numbers exactly up to 2^53.
    void setClock(std::function<double()> nowMs) { _now = std::move(nowMs); }
    void setUuidSource(std::function<std::string()> uuid) { _uuid = std::move(uuid); }
    // The sink receives the mute state as a bool. It may be left unset, and calling an empty
    // std::function throws std::bad_function_call, so code that uses it has to test it first.
    void setMuteSink(std::function<void(bool)> applyMute) { _applyMute = std::move(applyMute); }
    // Language texts by getter name (the feed texts); S by default.
    void setTextSource(std::function<std::optional<std::string>(const std::string&)> text) {
        // The new source replaces the default one completely. It returns an optional, so a name it
        // does not know can be reported as having no text, which differs from an empty text.
        _text = std::move(text);
    }

    // Owners of the sections. A section without a handler is only recorded.
    using SectionHandler = std::function<void(const ConfigSection&)>;
    // One handler is held per receiver name. Register before initConfig() and initMobileConfig()
    // run, so that the handler is in place when its section is handed over; received() gives
    // access to a section handed over earlier.
    void setSectionHandler(const std::string& receiver, SectionHandler handler);
    // Receivers in the order they were handed their sections, and what each got last.
    const std::vector<std::string>& handOverLog() const { return _handOverLog; }
    // The result points to a section instead of copying it, so check for null before use and do
    // not keep it beyond the proxy's life.
    const ConfigSection* received(const std::string& receiver) const;

    // ---- loading
    // Parses a configuration text; false, with the reason, unless it is well-formed with the
    // expected root element.
    static bool parseConfigText(const std::string& text, const char* expectedRoot, pugi::xml_document& doc,
                                std::string* error = nullptr);
    // The stored copy under "config_1.24.1/xml/" first; when it is absent or does not parse, the
    // packaged file of packageDir, which is then stored. Null when neither can be read.
    static std::shared_ptr<pugi::xml_document> loadConfigFile(const std::string& fileName,
                                                              const char* expectedRoot,
                                                              const std::filesystem::path& packageDir,
                                                              std::string* from = nullptr);

    // Shared ownership lets the loader's result be passed straight in. initConfig() takes no
    // document, so this has to be called before it.
    void setConfigXML(std::shared_ptr<pugi::xml_document> doc);
    // Also fills the language texts and the shop item names.
    void setLangXML(std::shared_ptr<pugi::xml_document> doc);
    // The mobile counterpart of setConfigXML(): it supplies the document that initMobileConfig()
    // works on, so it comes first.
    void setMobileConfigXML(std::shared_ptr<pugi::xml_document> doc);
    void initConfig();
    void initMobileConfig();
    void setOtherConfigsFromLoginVo(const std::string& text);
    const std::string& otherConfigs() const { return _otherConfigs; }

    // ---- queries
    int32_t getUserLevelByExp(int32_t exp) const;
    // The reverse lookup of getUserLevelByExp(). Levels count from 1, since getMaxUserLevel()
    // returns the number of table entries as the highest level.
    int32_t getUserExpByLevel(int32_t level) const;
    // The table starts with one entry, so this returns 1 before any configuration is read; with
    // three entries it returns 3.
    int32_t getMaxUserLevel() const { return int32_t(_levels.size()); }
    int32_t getMaxHeartByExt(int32_t exp) const;
    // The result is a copy inside an optional: changing it does not touch the stored settings, and
    // a room type without settings can be told apart from one whose settings are all 0.
    std::optional<MultipleModeConfig> getMultipleConfigByRoomType(const std::string& roomType) const;
    // The id-th feed by position (1-based); the same shared record at every call, null outside the list.
    std::shared_ptr<PostFeedVo> getFeedConfigById(int32_t id) const;
    // Also the highest valid id for getFeedConfigById(): with 3 feeds the ids 1, 2 and 3 give a
    // record, while 0 and 4 give null.
    size_t feedCount() const { return _feeds.size(); }
    // Returned by reference, so a later reload of the configuration can change the list under the
    // caller. Copying the vector copies only node handles and does not extend the document's life.
    const std::vector<pugi::xml_node>& initLoadList() const { return _initLoadList; }
    std::shared_ptr<Table01Config> table01Config();
    std::shared_ptr<Ball01Config> ball01Config();

    const std::string& verConfig() const { return _verConfig; }
    const std::string& verLang() const { return _verLang; }
    const std::string& verMobileCfg() const { return _verMobileCfg; }

    // ---- single values of the main configuration
    const std::string& onlineUserUrl() const { return _onlineUserUrl; }
    int32_t onlineUserUpdateBetween() const { return _onlineUserUpdateBetween; }
    int32_t invitePersonAwardDiamonds() const { return _invitePersonAwardDiamonds; }
    int32_t dailyAwardShowMinCoin() const { return _dailyAwardShowMinCoin; }
    int32_t errMoveCount() const { return _errMoveCount; }
    int32_t minShowAimTips() const { return _minShowAimTips; }
    int32_t showAimTipsDelay() const { return _showAimTipsDelay; }
    bool showRoomByLogin() const { return _showRoomByLogin; }
    const std::string& weiboAppKey() const { return _weiboAppKey; }
    const std::string& weiboRedirectUrl() const { return _weiboRedirectUrl; }
    const std::string& weiboScope() const { return _weiboScope; }
    const std::string& weiboUserShowUrl() const { return _weiboUserShowUrl; }
    const std::string& weiboWebLoginUrl() const { return _weiboWebLoginUrl; }
    const std::string& weiboWebLoginRedirectUrlPostfix() const { return _weiboWebLoginRedirectUrlPostfix; }
    const std::string& weiboWebLoginSuccess() const { return _weiboWebLoginSuccess; }
    const std::string& weiboWebLoginFail() const { return _weiboWebLoginFail; }
    const std::string& shareDefaultLink() const { return _shareDefaultLink; }
    const std::string& fbImgPrefix() const { return _fbImgPrefix; }
    const std::string& fbImgPostfix() const { return _fbImgPostfix; }
    int32_t expAddFinishTrick() const { return _expAddFinishTrick; }
    int32_t expMinPublishTrick() const { return _expMinPublishTrick; }
    int32_t heartRecoverTime() const { return _heartRecoverTime; }

    // ---- single values of the mobile configuration and the language file
    const std::string& facebookLoginUrl() const { return _facebookLoginUrl; }
    const std::string& fbLredirectUri() const { return _fbLredirectUri; }
    const std::string& facebookLogoutUrl() const { return _facebookLogoutUrl; }
    const std::string& facebookLogoutRedirectUrl() const { return _facebookLogoutRedirectUrl; }
    const std::string& inviteFriendsUrl() const { return _inviteFriendsUrl; }
    const std::string& inviteFriendsRedirctUrl() const { return _inviteFriendsRedirctUrl; }
    int32_t upgradeMinClientVer() const { return _upgradeMinClientVer; }
    int32_t upgradeMinEngineVer() const { return _upgradeMinEngineVer; }
    int32_t upgradeCurrClientVer() const { return _upgradeCurrClientVer; }
    const std::string& upgradeTips() const { return _upgradeTips; }
    const std::string& upgradeAppStoreUrl() const { return _upgradeAppStoreUrl; }
    const std::string& upgradeGooglePlay() const { return _upgradeGooglePlay; }
    const std::string& facebookAppId() const { return _facebookAppId; }
    // QQ's numeric app id: a deployment setting, empty in the shipped file.
    const std::string& qqAppId() const { return _qqAppId; }
    const std::string& amazonAppId() const { return _amazonAppId; }
    // An optional keeps a missing address apart from an empty one, so callers have to test it
    // before they read the string.
    const std::optional<std::string>& rateUrl() const { return _rateUrl; }
    int32_t rateGameStep() const { return _rateGameStep; }
    const std::optional<std::string>& gaTrackerId() const { return _gaTrackerId; }
    const std::string& helpFouls() const { return _helpFouls; }
    const std::string& helpOper() const { return _helpOper; }
    const std::string& helpHowToWin() const { return _helpHowToWin; }

    // ---- run flags
    bool isLogin() const { return _isLogin; }
    bool isInitLogin() const { return _isInitLogin; }
    bool hasInternet() const { return _hasInternet; }
    bool isGameOver() const { return _isGameOver; }
    int32_t userType() const { return _userType; }
    void setIsLogin(bool value);
    void setIsInitLogin(bool value) { _isInitLogin = value; }
    // isInit defaults to false, so a plain one-argument call counts as a later change of the
    // connection state, not as the initial one.
    void setHasInternet(bool value, bool isInit = false);
    void setIsGameOver(bool value) { _isGameOver = value; }
    void setUserType(int32_t value) { _userType = value; }

    // ---- local settings (common store)
    bool mute();
    bool changeMute();
    bool usetUseMobileCtr();
    void setUsetUseMobileCtr(bool value);
    std::string uuid();
    void setUuid(const std::string& id);
    // Unlike uuid(), which has to return some string, this can report that the store holds no id.
    std::optional<std::string> getUuidFromSO();
    int32_t localDiamonds();
    int32_t localGoldenCoin();
    int32_t localHeart();
    void saveLocalDiamonds(int32_t value);
    void saveLocalGoldenCoin(int32_t value);
    void saveLocalHeart(int32_t value);
    std::string localUsername();
    std::string localUserId();
    // Takes an optional, so a caller can pass "no name" as distinct from an empty name.
    // localUsername() returns a plain string and cannot show that difference.
    void saveLocalUsername(const std::optional<std::string>& name);
    void saveLocalUserId(const std::optional<std::string>& id);
    // A time in milliseconds, kept as a double for the same range reason as the clock.
    double mobileConfigUpdated();
    void setMobileConfigUpdated(double ms);
    bool upgrageChecked();
    int32_t mobileLoginType();
    void setMobileLoginType(int32_t type);
    bool getChioceLoginType();
    void saveChioceLoginType(bool value);
    bool isMerge();
    void setMerged();
    void checkCurrVerIsUpdate();
    bool isNewApp() const { return _isNewApp; }
    bool isNewVer() const { return _isNewVer; }

    // ---- saved local game
    struct Shot {  // the shot record's fields
        int32_t plyaerId = 0;
        double guideBallPointX = 0, guideBallPointY = 0;
        double guideBallPositionX = 0, guideBallPositionY = 0;
        double velocityX = 0, velocityY = 0;
        int32_t power = 0;
    };
    // Plain values without a link to the live ball objects, so a saved list does not change while
    // the game goes on.
    struct Ball {
        int32_t state = 0;
        int32_t number = 0;
        double positionX = 0, positionY = 0;
    };
    struct NextRound {
        std::string nextRoundUserId;
        bool nextRoundIsFreeBall = false;
    };
    // Holds no ball positions and no last shot. Those come in through saveHitBallVo() and
    // saveBallDatas(), so call both before saveLocalGame() to have the save match the current
    // table.
    struct GameState {  // the current game's values at the moment of the save
        std::string selfUserId, opponentUserId;
        // Already in the store's AMF form, so this class does not need to know how a foul list is
        // built.
        platform::AmfValue fouls0, fouls1;  // foul lists of roles 0 and 1
        int32_t currCombo = 0, maxCombo = 0, robot = 0, roomType = 0, gameType = 0;
        int32_t hitCount0 = 0, hitCount1 = 0, hitCountAll = 0;
        int32_t passTime = 0;
        std::array<int32_t, 3> useAimTools{};
        // Left empty when there is nothing to save, which stays distinct from a pair of two zeros.
        std::optional<std::array<int32_t, 2>> closeDatas;
        // The order of the three parts is fixed by position only, so the code that fills it and
        // the code that restores it have to agree. Outside multiple mode it has no value.
        std::optional<std::array<int32_t, 3>> multiples;  // multiple mode: combo, one-shot, foul parts
    };
    void saveHitBallVo(const Shot& shot);
    void saveBallDatas(const NextRound& next, const std::vector<Ball>& balls);
    // Stores the unfinished game; returns its hash.
    std::string saveLocalGame(const GameState& game);
    // The saved game, none when absent; one older than 48 h is removed and reads as none.
    std::optional<platform::AmfValue> getLocalGameData();
    void clearLocalGameData();

    // ---- rate counter
    bool isRateAtGameOverAndWin();
    int32_t getRateTimes();
    void naverRate();

  private:
    // The one path by which a section leaves this class: it serves the log, the record read by
    // received(), and the handler, if one is registered. The section is taken by value so that it
    // can be moved into the record.
    void handOver(const std::string& receiver, ConfigSection section);
    void readFeeds(const pugi::xml_node& root);
    void readMultiple(const pugi::xml_node& root);
    double now() const;
    // The store is optional and starts as null, so reads and writes through this pair have to cope
    // with its absence.
    platform::AmfValue get(const char* key) const;
    void set(const char* key, const platform::AmfValue& v);
    // The typed reads return an optional, so each caller picks its own default for a missing
    // setting instead of sharing one here.
    std::optional<std::string> getText(const char* key) const;
    std::optional<int32_t> getInt(const char* key) const;
    std::optional<double> getNumber(const char* key) const;
    std::optional<bool> getFlag(const char* key) const;

    SOProxy* _so = nullptr;
    ServerConfigProxy* _servers = nullptr;
    std::function<double()> _now;
    std::function<std::string()> _uuid;
    std::function<void(bool)> _applyMute;
    std::function<std::optional<std::string>(const std::string&)> _text;
    std::map<std::string, SectionHandler> _handlers;
    // A std::map does not move its entries when others are added, so a pointer to one section
    // stays valid while further receivers are served. A new section for the same receiver changes
    // what that pointer shows.
    std::map<std::string, ConfigSection> _received;
    std::vector<std::string> _handOverLog;

    // These own the XML trees. The nodes in _initLoadList and in the recorded sections point into
    // them, so dropping or replacing a document means those nodes have to be refilled before they
    // are used again.
    std::shared_ptr<pugi::xml_document> _config, _lang, _mobile;
    std::vector<pugi::xml_node> _initLoadList;
    // Until a file supplies its version, each reads "0" and not an empty string.
    std::string _verConfig = "0", _verLang = "0", _verMobileCfg = "0";
    std::string _otherConfigs;

    // Seeded with one entry so that level lookups have a row to work on before the configuration
    // is read. Code that refills the table has to keep it from ending up empty.
    std::vector<int32_t> _levels{0};
    // Seeded with a single zero pair for the same reason, which covers getMaxHeartByExt().
    std::vector<std::pair<int32_t, int32_t>> _hearts{{0, 0}};
    // The records are shared, not copied, to callers: a change made through one pointer is seen by
    // everyone who holds that feed.
    std::vector<std::shared_ptr<PostFeedVo>> _feeds;
    std::map<std::string, MultipleModeConfig> _multiple;
    std::shared_ptr<Table01Config> _table01;
    std::shared_ptr<Ball01Config> _ball01;

    std::string _onlineUserUrl;
    int32_t _onlineUserUpdateBetween = 0, _invitePersonAwardDiamonds = 0, _dailyAwardShowMinCoin = 0,
            _errMoveCount = 0, _minShowAimTips = 0, _showAimTipsDelay = 0, _giveUpMultipAdd = 0;
    bool _showRoomByLogin = false;
    std::string _weiboAppKey, _weiboRedirectUrl, _weiboScope, _weiboUserShowUrl, _weiboWebLoginUrl,
        _weiboWebLoginRedirectUrlPostfix, _weiboWebLoginSuccess, _weiboWebLoginFail, _shareDefaultLink,
        _fbImgPrefix, _fbImgPostfix;
    int32_t _expAddFinishTrick = 0, _expMinPublishTrick = 0, _heartRecoverTime = 0;

    std::string _facebookLoginUrl, _fbLredirectUri, _facebookLogoutUrl, _facebookLogoutRedirectUrl,
        _inviteFriendsUrl, _inviteFriendsRedirctUrl;
    int32_t _upgradeMinClientVer = 0, _upgradeMinEngineVer = 0, _upgradeCurrClientVer = 0;
    std::string _upgradeTips, _upgradeAppStoreUrl, _upgradeGooglePlay, _facebookAppId, _amazonAppId, _qqAppId;
    std::optional<std::string> _rateUrl, _gaTrackerId;
    // Only the game step has a public getter; the three task values stay internal to the class.
    int32_t _rateGameStep = 0, _rateFirstTaskId = 0, _rateTaskStep = 0, _rateDailyTaskStep = 0;
    std::string _helpFouls, _helpOper, _helpHowToWin;

    // _isGameOver starts as true because no game is running before the first one begins; the other
    // flags start as false.
    bool _isLogin = false, _isInitLogin = false, _hasInternet = false, _isGameOver = true;
    int32_t _userType = 0;
    // False is also the starting value, so it can mean either "not new" or that the version check
    // has not run yet.
    bool _isNewApp = false, _isNewVer = false;
    // An ordinary member and not a store entry, so it starts as false in each new proxy object.
    bool _rateDueThisRun = false;

    // Working copies of the last shot, the next round and the balls, held between the separate
    // save calls until the whole game is stored.
    platform::AmfValue _hitBallData, _nextRound;
    std::vector<Ball> _balls;
};

}  // namespace billiard
