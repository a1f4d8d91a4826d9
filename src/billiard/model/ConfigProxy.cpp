/*
 * Reads the main, language and mobile XML documents, keeps many of their values itself, passes
 * other sections to named receivers, and fronts the local store for settings, the saved local game
 * and the rating counter. The documents are set first and then read by initConfig and
 * initMobileConfig; both also use the language document, so a document replaced later needs
 * another init. handOver keeps a section and calls its handler if one is registered. Store reads
 * go through typed getters that report an absent or wrongly typed value as empty, and the callers
 * supply the defaults.
 */
#include "billiard/model/ConfigProxy.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/TC.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "common/utils/FileUtils.h"
#include "common/utils/GlobeConfigUtils.h"
#include "platform/core/LogText.h"

namespace billiard {

using platform::AmfValue;
using Facade = VarevedGameFacade;

namespace {

// Returns a reference so that the constructor and destructor can assign the pointer through it;
// the static inside is initialised on first use.
ConfigProxy*& instance() {
    static ConfigProxy* p = nullptr;
    return p;
}

std::string randomUuid() {
    // One generator serves all calls, so successive ids continue a single sequence. The clock
    // count is mixed in because random_device gives just an unsigned int, less than the 64-bit
    // seed can hold.
    static std::mt19937_64 gen{std::random_device{}() ^
                               uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};
    uint64_t a = gen(), b = gen();
    // The two masks clear and then set the fixed bits, so the third group begins with 4 and the
    // fourth with 8, 9, a or b. The remaining 122 bits stay random.
    a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    // 32 hex digits, 4 hyphens and the terminating zero make 37.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xFFFF), unsigned(a & 0xFFFF), unsigned(b >> 48),
                  (unsigned long long)(b & 0xFFFFFFFFFFFFull));
    return buf;
}

// Shortest decimal form of a whole number held as a double.
std::string wholeText(double d) {
    if (std::isnan(d)) return "NaN";
    std::ostringstream s;
    s.precision(17);
    // Below 1e17 a whole double fits a long long and prints as plain digits, so 205000000.0 gives
    // "205000000". The rating counter depends on this, because it cuts the text up by digit
    // position. Fractions, infinities and larger values take the stream's own form.
    if (std::trunc(d) == d && std::fabs(d) < 1e17) {
        s << (long long)d;
    } else {
        s << d;
    }
    return s.str();
}

}  // namespace

ConfigProxy::ConfigProxy() : platform::mvc::Proxy(NAME) {
    instance() = this;
    // the timing constants are already here to take their section
    _handlers[TIME_CONFIG] = [](const ConfigSection& s) {
        // Without a section the null node yields empty attribute texts, and those are what the
        // timing constants then receive.
        pugi::xml_node n = s.nodes.empty() ? pugi::xml_node() : s.nodes.front();
        TC::setTimeConfig(n.attribute("chatSpShowDur").value(), n.attribute("chatSpShowingDur").value(),
                          n.attribute("chatSpHideDur").value());
    };
}

ConfigProxy::~ConfigProxy() {
    if (instance() == this) instance() = nullptr;
}

ConfigProxy* ConfigProxy::proxy() {
    return instance();
}

// Registering does not replay a section that has already arrived; a late receiver has to fetch it
// with received. A second handler for the same name replaces the first.
void ConfigProxy::setSectionHandler(const std::string& receiver, SectionHandler handler) {
    _handlers[receiver] = std::move(handler);
}

// Null until a section has been handed over under this name. The pointer refers to the kept
// section, whose content the next handOver to the same receiver replaces.
const ConfigSection* ConfigProxy::received(const std::string& receiver) const {
    auto it = _received.find(receiver);
    return it == _received.end() ? nullptr : &it->second;
}

// The section is stored before the handler runs, so a handler that calls received for its own name
// already sees the new content. Its nodes are handles into the XML document and do not own it, so
// they are valid only while that document is alive. The log grows with each call, repeated inits
// included.
void ConfigProxy::handOver(const std::string& receiver, ConfigSection section) {
    _handOverLog.push_back(receiver);
    auto& kept = _received[receiver] = std::move(section);
    auto it = _handlers.find(receiver);
    if (it != _handlers.end() && it->second) it->second(kept);
}

// ------------------------------------------------------------------ loading

bool ConfigProxy::parseConfigText(const std::string& text, const char* expectedRoot, pugi::xml_document& doc,
                                  std::string* error) {
    // Loading discards whatever the document held before, so the same document can be used again
    // after a failed attempt.
    pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_cdata);
    if (!r) {
        if (error)
            *error = std::string("does not parse: ") + r.description() + " at " + std::to_string(r.offset);
        return false;
    }
    pugi::xml_node root = doc.document_element();
    // Well-formed XML with another root is refused too, so some unrelated page saved under this
    // name does not pass for a configuration.
    if (!root || std::string(root.name()) != expectedRoot) {
        if (error) *error = std::string("root element is not ") + expectedRoot;
        return false;
    }
    return true;
}

// Tries the stored copy first and the packaged file second. The result is null when the packaged
// file is needed but cannot be read or parsed; from is written on success alone, with "stored" or
// "package".
std::shared_ptr<pugi::xml_document> ConfigProxy::loadConfigFile(const std::string& fileName,
                                                                const char* expectedRoot,
                                                                const std::filesystem::path& packageDir,
                                                                std::string* from) {
    auto doc = std::make_shared<pugi::xml_document>();
    const std::string stored = std::string(CC::CONFIG_XML_PREFIX_PATH) + fileName;
    bool ok = false;
    common::FileUtils::loadLocalTextFile(
        stored,
        [&](const std::string& text) {
            std::string err;
            // Throwing tells the file reader that the text was unusable, and it leaves ok false so
            // that the packaged file is tried.
            if (!parseConfigText(text, expectedRoot, *doc, &err)) throw std::runtime_error(err);
            ok = true;
        },
        [] {});
    // ok is read straight after the call, so this relies on the text callback having run before
    // loadLocalTextFile returned. The callback also holds references to locals, which rules out
    // running it later.
    if (ok) {
        if (from) *from = "stored";
        return doc;
    }
    std::ifstream in(packageDir / fileName, std::ios::binary);
    if (!in) {
        ModelLog::error("loadConfigFile: cannot read the packaged " + fileName);
        return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string err;
    if (!parseConfigText(text, expectedRoot, *doc, &err)) {
        ModelLog::error("loadConfigFile: packaged " + fileName + " " + err);
        return nullptr;
    }
    // Saved only after it has parsed, so a broken package does not become the stored copy that the
    // next load would try first.
    common::FileUtils::saveTextFile(stored, text);
    if (from) *from = "package";
    return doc;
}

// The kept nodes point into the document, which _config keeps alive; that is why the two are
// replaced together.
void ConfigProxy::setConfigXML(std::shared_ptr<pugi::xml_document> doc) {
    _config = std::move(doc);
    _initLoadList = _config ? ConfigXml::nodes(_config->document_element(), "initLoadList")
                            : std::vector<pugi::xml_node>{};
}

void ConfigProxy::setLangXML(std::shared_ptr<pugi::xml_document> doc) {
    _lang = std::move(doc);
    // A null document leaves the texts set by an earlier language in place.
    if (!_lang) return;
    std::vector<std::string> texts;
    // The texts are passed on by position, over all strings groups in document order. A string
    // without a val attribute still adds an empty text, so the ones after it keep their places.
    for (const auto& strings : ConfigXml::nodes(_lang->document_element(), "strings")) {
        for (auto s = strings.child("string"); s; s = s.next_sibling("string"))
            texts.push_back(s.attribute("val").value());
    }
    S::initLangCfg(texts);
    CC::initSHOP_ITEM_NAMES();
}

void ConfigProxy::setMobileConfigXML(std::shared_ptr<pugi::xml_document> doc) {
    _mobile = std::move(doc);
}

// ------------------------------------------------------------------ main configuration

void ConfigProxy::initConfig() {
    // Without a document the handovers below still take place, starting from a null node. Handlers
    // run while this method is still in progress, so one that asks this proxy for a value read
    // further down gets the value from before.
    pugi::xml_node c = _config ? _config->document_element() : pugi::xml_node();
    pugi::xml_node l = _lang ? _lang->document_element() : pugi::xml_node();
    using X = ConfigXml;

    _verConfig = X::text(c, "", "version");
    _verLang = X::text(l, "", "version");

    // The braces fill the section in order: nodes, a number, a text. The handovers in this method
    // carry nodes or a number and leave the text empty.
    handOver(ROOMS_ONLINE, {X::nodes(c, "onlineRooms"), 0, {}});
    handOver(ROOMS_LOCAL, {X::nodes(c, "localRooms"), 0, {}});
    handOver(ROOMS_TRICK, {X::nodes(c, "trickShotRooms"), 0, {}});
    handOver(ROOMS_OTHER, {X::nodes(c, "otherRooms"), 0, {}});
    handOver(ROOMS_INIT_TYPE, {{}, X::integer(c, "configs/initRooms", "type"), {}});

    _onlineUserUrl = X::text(c, "configs/roomOnlines", "src");
    // The product is formed in 64 bits because from 2147484 upwards it no longer fits an int32_t,
    // and signed overflow is undefined. A configured 30 becomes 30000.
    _onlineUserUpdateBetween = int32_t(int64_t(X::integer(c, "configs/roomOnlines", "between")) * 1000);
    _invitePersonAwardDiamonds = X::integer(c, "configs/invite", "personDiamonds");
    _dailyAwardShowMinCoin = X::integer(c, "configs/dailyAward", "showMinCoin");
    _errMoveCount = X::integer(c, "configs/error", "moveDataCount");
    _minShowAimTips = X::integer(c, "configs/tips", "minShowAimTips");
    _showAimTipsDelay = X::integer(c, "configs/tips", "showAimTipsDelay");
    // Just the value 1 turns this on; any other number reads as off.
    _showRoomByLogin = X::integer(c, "configs/lobby", "showRoomByLogin") == 1;
    handOver(LOCAL_GAME_LIMIT, {{}, X::integer(c, "configs/localGame", "playLimitPerDay"), {}});
    handOver(LOCAL_GAME_TIPS_LEFT, {{}, X::integer(c, "configs/localGame", "leftTips"), {}});
    handOver(NORMAL_TASKS, {X::nodes(c, "normalTasks/task"), 0, {}});
    handOver(DAILY_TASKS, {X::nodes(c, "dailyTasks/task"), 0, {}});
    _weiboAppKey = X::text(c, "weibo", "appKey");
    _weiboRedirectUrl = X::text(c, "weibo", "redirectUrl");
    _weiboScope = X::text(c, "weibo", "scope");
    _weiboUserShowUrl = X::text(c, "weibo", "userShowUrl");
    _weiboWebLoginUrl = X::text(c, "weibo", "webLoginUrl");
    _weiboWebLoginRedirectUrlPostfix = X::text(c, "weibo", "webLoginRedirectUrlPostfix");
    _weiboWebLoginSuccess = X::text(c, "weibo", "webLoginSuccess");
    _weiboWebLoginFail = X::text(c, "weibo", "webLoginFail");
    _shareDefaultLink = X::text(c, "configs/share", "defaultLink");
    _giveUpMultipAdd = X::integer(c, "configs/giveUpGame", "multipAdd");
    _fbImgPrefix = X::text(c, "configs/facebook", "imgPrefix");
    _fbImgPostfix = X::text(c, "configs/facebook", "imgPostfix");
    handOver(RANK_LIMIT, {{}, X::integer(c, "configs/rank", "maxRankLimit"), {}});
    handOver(SOCKET_CONFIG, {X::nodes(c, "configs/socketConfig"), 0, {}});
    handOver(FACEBOOK_PAY, {X::nodes(c, "facebookPay"), 0, {}});
    handOver(TIME_CONFIG, {X::nodes(c, "configs/timeConfig"), 0, {}});
    handOver(REVIEW_LOCAL, {X::nodes(c, "configs/gameReviewConfig"), 0, {}});

    handOver(DEFAULT_CUE, {X::nodes(c, "cuesConfig/cue0"), 0, {}});
    handOver(ROBOT_CONFIG, {X::nodes(c, "robotCofing"), 0, {}});
    handOver(TIME_MODE, {X::nodes(c, "configs/timeMode"), 0, {}});

    readFeeds(c);
    readMultiple(c);

    auto lobby = X::nodes(c, "lobbyServer");
    // The server proxy, when there is one, gets the nodes directly and before the general handover
    // of the same list.
    if (_servers) _servers->initConfig(lobby);
    handOver(LOBBY_SERVER, {lobby, 0, {}});

    _expAddFinishTrick = X::integer(c, "userLevel", "winTrickshot");
    _expMinPublishTrick = X::integer(c, "userLevel", "minPublichTrickExp");
    // Cleared first so that a second init replaces the table instead of appending to it. The place
    // in the list is the level: "0,100,300" means that level 2 starts at 100 experience. The
    // lookups expect ascending values.
    _levels.clear();
    for (const auto& item : X::split(X::text(c, "userLevel", "level"), ','))
        _levels.push_back(X::toInt(item));
    _hearts.clear();
    // A pair holds the heart maximum and then the experience it needs: "5,0;6,100" gives 5 hearts
    // from 0 and 6 from 100. A pair without a second part has a threshold of 0. getMaxHeartByExt
    // searches from the end, so the thresholds have to ascend.
    for (const auto& pair : X::split(X::text(c, "userHeart", "maxHeart"), ';')) {
        auto parts = X::split(pair, ',');
        _hearts.emplace_back(X::toInt(parts[0]), parts.size() > 1 ? X::toInt(parts[1]) : 0);
    }
    _heartRecoverTime = X::integer(c, "userHeart", "recoverTime");
}

void ConfigProxy::readFeeds(const pugi::xml_node& c) {
    _feeds.clear();
    // An installed text source replaces the language table entirely; there is no fallback from one
    // to the other.
    auto text = [this](const std::string& name) -> std::optional<std::string> {
        if (_text) return _text(name);
        return S::getByName(name);
    };
    // The order of the feed elements matters, because getFeedConfigById goes by position and not
    // by the id attribute. The id builds the text names instead: "3" looks up feedName3,
    // feedDescription3 and feedCaption3. With the default source the language texts must therefore
    // be loaded before this runs.
    for (const auto& f : ConfigXml::nodes(c, "configs/feedsConfig/feed")) {
        auto vo = std::make_shared<PostFeedVo>();
        vo->id = f.attribute("id").value();
        vo->picUrl = f.attribute("picture").value();
        vo->link = f.attribute("link").value();
        vo->wblink = f.attribute("wblink").value();
        vo->actions = f.attribute("actions").value();
        vo->addDiamonds = ConfigXml::toInt(f.attribute("addDiamonds").value());
        vo->nameOrigion = text("feedName" + vo->id);
        vo->descriptionOrigion = text("feedDescription" + vo->id);
        vo->caption = text("feedCaption" + vo->id);
        _feeds.push_back(vo);
    }
}

void ConfigProxy::readMultiple(const pugi::xml_node& c) {
    _multiple.clear();
    for (const auto& m : ConfigXml::nodes(c, "multipleConfig/mulitple")) {
        MultipleModeConfig vo;
        vo.roomType = m.attribute("roomType").value();
        // The array index is two less than the number in the attribute name: combo2 goes to
        // combo[0] and combo8 to combo[6].
        for (int i = 0; i < 7; ++i)
            vo.combo[i] = ConfigXml::toInt(m.attribute(("combo" + std::to_string(i + 2)).c_str()).value());
        // The same offset applies here, from same2 in onShot[0] to same5 in onShot[3].
        for (int i = 0; i < 4; ++i)
            vo.onShot[i] = ConfigXml::toInt(m.attribute(("same" + std::to_string(i + 2)).c_str()).value());
        vo.foulAdd = ConfigXml::toInt(m.attribute("foulAdd").value());
        vo.foulMax = ConfigXml::toInt(m.attribute("foulsMax").value());
        // Keyed by room type, so a later element with the same type replaces the earlier one.
        _multiple[vo.roomType] = vo;
    }
}

// ------------------------------------------------------------------ mobile configuration

void ConfigProxy::initMobileConfig() {
    pugi::xml_node m = _mobile ? _mobile->document_element() : pugi::xml_node();
    pugi::xml_node l = _lang ? _lang->document_element() : pugi::xml_node();
    using X = ConfigXml;
    const bool ios = CC::IS_IOS_VER(), android = CC::IS_ANDROID_VER();

    _verMobileCfg = X::text(m, "", "version");
    _facebookLoginUrl = X::content(m, "configs/facebookLoginUrl/loginUrl");
    _fbLredirectUri = X::content(m, "configs/facebookLoginUrl/redirectUri");
    _facebookLogoutUrl = X::content(m, "configs/facebookLoginUrl/logoutUrl");
    _facebookLogoutRedirectUrl = X::content(m, "configs/facebookLoginUrl/logoutRedirctUrl");
    _inviteFriendsUrl = X::content(m, "configs/facebookLoginUrl/inviteFriendsUrl");
    _inviteFriendsRedirctUrl = X::content(m, "configs/facebookLoginUrl/inviteFriendsRedirctUrl");

    _upgradeMinClientVer = X::integer(m, "configs/upgrade", "minClientVer");
    _upgradeMinEngineVer = X::integer(m, "configs/upgrade", "minEngineVer");
    // An edition that is not Android, PC included, reads the iOS entry here.
    _upgradeCurrClientVer =
        X::integer(m, "configs/upgrade", android ? "currAndroidClientVer" : "currIosClientVer");
    _upgradeTips = X::content(m, "configs/upgrade/tips");
    _upgradeAppStoreUrl = X::content(m, "configs/upgrade/appStore");
    _upgradeGooglePlay = X::content(m, "configs/upgrade/googlePlay");

    _helpFouls = X::content(l, "helps/fouls");
    _helpOper = X::content(l, "helps/oper");
    _helpHowToWin = X::content(l, "helps/howToWin");

    _facebookAppId = X::text(m, "configs/facebook", "appid");
    _qqAppId = X::text(m, "configs/qq", "appid");
    _amazonAppId = X::text(m, "configs/amazon", "appId");

    if (ios) {
        _rateUrl = X::content(m, "configs/rate/appStore");
    } else if (android) {
        _rateUrl = X::content(m, "configs/rate/googlePlay");
    } else {
        // No rating address outside the two mobile editions; the reset also drops one left by an
        // earlier init.
        _rateUrl.reset();
    }
    _rateGameStep = X::integer(m, "configs/rate", "gameStep");
    _rateFirstTaskId = X::integer(m, "configs/rate", "firstTaskId");
    _rateTaskStep = X::integer(m, "configs/rate", "taskStep");
    _rateDailyTaskStep = X::integer(m, "configs/rate", "dailyTaskStep");

    handOver(ADS_CONFIG, {X::nodes(m, "configs/ads"), 0, {}});

    const char* analytics = ios ? "configs/analytics/ios" : "configs/analytics/android";
    // The switch is compared as text, so nothing but exactly "1" enables it. Otherwise the id is
    // cleared, which leaves a tracker built from it with no id to open. PC takes the Android
    // branch.
    if (X::text(m, analytics, "googleAnalytic") == "1") {
        _gaTrackerId = X::text(m, analytics, "googleTrackerId");
    } else {
        _gaTrackerId.reset();
    }

    handOver(IAP_CONFIG, {X::nodes(m, "configs/iap"), 0, {}});
    handOver(OFFER_WALL, {X::nodes(m, ios ? "configs/offerWall/ios" : "configs/offerWall/android"), 0, {}});
}

void ConfigProxy::setOtherConfigsFromLoginVo(const std::string& text) {
    ModelLog::info("setOtherConfigsFromLoginVo " + platform::LogText::cut(text));
    _otherConfigs = text;
    // An empty text is remembered but not handed over, so the receiver keeps the section it had.
    if (text.empty()) return;
    // What stands before the first colon is passed on: "a:b" hands over "a".
    handOver(REVIEW_ONLINE, {{}, 0, ConfigXml::split(text, ':').front()});
}

// ------------------------------------------------------------------ queries

int32_t ConfigProxy::getUserLevelByExp(int32_t exp) const {
    // Searches from the highest level down and takes the first threshold that is reached. With 0,
    // 100, 300 and 150 experience, 300 fails and 100 matches at i = 2, so the level is 2. Counting
    // i from size to 1 keeps the unsigned index from wrapping. An empty table, or experience below
    // the first threshold, gives level 1.
    for (size_t i = _levels.size(); i >= 1; --i) {
        if (exp >= _levels[i - 1]) return int32_t(i);
    }
    return 1;
}

// The reverse lookup, giving the experience at which a level starts. Levels outside the table are
// pulled to its ends: with 0, 100, 300, level 0 gives 0 and level 9 gives 300.
int32_t ConfigProxy::getUserExpByLevel(int32_t level) const {
    if (_levels.empty()) return 0;
    if (level < 1) return _levels.front();
    if (size_t(level) > _levels.size()) return _levels.back();
    return _levels[size_t(level) - 1];
}

// The last entry whose threshold is reached wins: with (5, 0) and (6, 100), 150 experience gives 6
// and 99 gives 5. Zero means that no entry matched.
int32_t ConfigProxy::getMaxHeartByExt(int32_t exp) const {
    for (size_t i = _hearts.size(); i >= 1; --i) {
        if (_hearts[i - 1].second <= exp) return _hearts[i - 1].first;
    }
    return 0;
}

// Returns a copy, so a later initConfig does not change what the caller holds.
std::optional<MultipleModeConfig> ConfigProxy::getMultipleConfigByRoomType(
    const std::string& roomType) const {
    auto it = _multiple.find(roomType);
    if (it == _multiple.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<PostFeedVo> ConfigProxy::getFeedConfigById(int32_t id) const {
    // Ids count from 1 by position in the file, and anything outside the list gives null.
    if (id < 1 || size_t(id) > _feeds.size()) return nullptr;
    return _feeds[size_t(id) - 1];
}

// Built on the first request and shared afterwards, so all callers see the same object.
std::shared_ptr<Table01Config> ConfigProxy::table01Config() {
    if (!_table01) _table01 = std::make_shared<Table01Config>();
    return _table01;
}

std::shared_ptr<Ball01Config> ConfigProxy::ball01Config() {
    if (!_ball01) {
        _ball01 = std::make_shared<Ball01Config>();
        // Creating the ball configuration also publishes its radius to the view settings, cut down
        // to an integer. This happens once, so until the first call here the radius has not been
        // set from this class.
        common::GlobeConfigUtils::setViewBallRadius(int(_ball01->RADIUS));
    }
    return _ball01;
}

// ------------------------------------------------------------------ run flags

void ConfigProxy::setIsLogin(bool value) {
    ModelLog::info(std::string("setIsLogin:") + (value ? "true" : "false") + "," +
                   (_isLogin ? "true" : "false"));
    _isLogin = value;
}

void ConfigProxy::setHasInternet(bool value, bool isInit) {
    bool previous = _hasInternet;
    ModelLog::track(std::string("setHasInternet:") + (value ? "true" : "false") + "," +
                    (previous ? "true" : "false") + "," + (isInit ? "true" : "false"));
    // The log-in request is sent before _hasInternet changes, the other notifications after it.
    // Going from offline to online while not logged in sends MOBILE_LOGIN, NETWORK_CHANGE,
    // SHOW_BANNER_AD and HAVE_INTERNET, in that order. An initial call sends HAVE_INTERNET at
    // most.
    if (!isInit && value && !previous && !_isLogin) sendNotification(Facade::MOBILE_LOGIN);
    _hasInternet = value;
    if (!isInit) {
        sendNotification(Facade::NETWORK_CHANGE);
        sendNotification(Facade::SHOW_BANNER_AD);
    }
    if (!previous && value) sendNotification(Facade::HAVE_INTERNET);
}

// ------------------------------------------------------------------ store access

double ConfigProxy::now() const {
    // An installed clock takes precedence. It has to count in milliseconds like the system clock
    // below, because the results are stored and compared with later ones.
    if (_now) return _now();
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
}

AmfValue ConfigProxy::get(const char* key) const {
    // Without a store everything reads as absent, so the getters below fall back to their
    // defaults.
    return _so ? _so->getConfigFromSO(key) : AmfValue();
}

void ConfigProxy::set(const char* key, const AmfValue& v) {
    if (_so) {
        _so->setConfigToSO(key, v);
    } else {
        // The write is dropped with just a log line; callers are not told that nothing was saved.
        ModelLog::error(std::string("ConfigProxy: no local store for ") + key);
    }
}

// A stored value of another type reads as absent; an empty text counts as absent too.
std::optional<std::string> ConfigProxy::getText(const char* key) const {
    AmfValue v = get(key);
    if (v.type() != AmfValue::Type::String || v.asString().empty()) return std::nullopt;
    return v.asString();
}

std::optional<double> ConfigProxy::getNumber(const char* key) const {
    AmfValue v = get(key);
    if (!v.isNumber()) return std::nullopt;
    return v.toNumber();
}

std::optional<int32_t> ConfigProxy::getInt(const char* key) const {
    auto d = getNumber(key);
    if (!d) return std::nullopt;
    // The number goes through its plain decimal text, so 100000000 reaches toInt as digits and not
    // as 1e+08.
    return ConfigXml::toInt(wholeText(*d));
}

std::optional<bool> ConfigProxy::getFlag(const char* key) const {
    AmfValue v = get(key);
    if (v.type() != AmfValue::Type::Boolean) return std::nullopt;
    return v.asBool();
}

// ------------------------------------------------------------------ local settings

bool ConfigProxy::mute() {
    return getFlag(SOProxy::MUTE).value_or(false);
}

bool ConfigProxy::changeMute() {
    bool m = !mute();
    set(SOProxy::MUTE, m);
    // The setting is stored before it is applied, so a callback that reads mute back from the
    // store gets the new state.
    if (_applyMute) _applyMute(m);
    return m;
}

bool ConfigProxy::usetUseMobileCtr() {
    // Off the PC edition the answer is fixed and the stored flag is not consulted.
    if (!CC::IS_PC_VER()) return true;
    return getFlag(SOProxy::MOBILE_CTR).value_or(false);
}

void ConfigProxy::setUsetUseMobileCtr(bool value) {
    // Setting the present value again, or calling this off the PC edition, neither writes nor
    // notifies.
    if (!CC::IS_PC_VER() || value == usetUseMobileCtr()) return;
    set(SOProxy::MOBILE_CTR, value);
    sendNotification(Facade::SET_CUE_CTR_VIEW_STATE);
    sendNotification(Facade::CHANGE_MOBILE_CTR_MODE);
}

std::string ConfigProxy::uuid() {
    if (auto id = getText(SOProxy::UUID)) return *id;
    // Drawn once and stored at once, because later calls must return the same id. With no store
    // nothing is kept, and each call draws a new one.
    std::string id = _uuid ? _uuid() : randomUuid();
    set(SOProxy::UUID, id);
    return id;
}

// Storing an empty id amounts to clearing it, since getText reads an empty text as absent and the
// next uuid call then draws a new one.
void ConfigProxy::setUuid(const std::string& id) {
    set(SOProxy::UUID, id);
}
std::optional<std::string> ConfigProxy::getUuidFromSO() {
    return getText(SOProxy::UUID);
}

int32_t ConfigProxy::localDiamonds() {
    return getInt(SOProxy::DIAMONDS).value_or(0);
}
int32_t ConfigProxy::localGoldenCoin() {
    return getInt(SOProxy::LOCAL_GOLDEN_COIN).value_or(0);
}
int32_t ConfigProxy::localHeart() {
    return getInt(SOProxy::LOCAL_HEART).value_or(0);
}
// Negative diamonds are stored as 0; coins and hearts below are stored as given.
void ConfigProxy::saveLocalDiamonds(int32_t v) {
    set(SOProxy::DIAMONDS, v < 0 ? 0 : v);
}
void ConfigProxy::saveLocalGoldenCoin(int32_t v) {
    set(SOProxy::LOCAL_GOLDEN_COIN, v);
}
void ConfigProxy::saveLocalHeart(int32_t v) {
    set(SOProxy::LOCAL_HEART, v);
}

std::string ConfigProxy::localUsername() {
    if (auto n = getText(SOProxy::LOCAL_USERNAME)) return *n;
    // The default name is saved on first use, so a later change of language does not rename the
    // player.
    std::string name = S::singlePlayerName();
    set(SOProxy::LOCAL_USERNAME, name);
    return name;
}

std::string ConfigProxy::localUserId() {
    if (auto id = getText(SOProxy::LOCAL_USER_ID)) return *id;
    // With device type 1 and uuid "ab" the id is "21ab". It is saved whole, so replacing the uuid
    // afterwards does not change it.
    std::string id = "2" + std::to_string(CC::clientDeviceType()) + uuid();
    set(SOProxy::LOCAL_USER_ID, id);
    return id;
}

// Passing nothing stores a none value, after which localUsername makes and saves the default name
// again.
void ConfigProxy::saveLocalUsername(const std::optional<std::string>& n) {
    set(SOProxy::LOCAL_USERNAME, n ? AmfValue(*n) : AmfValue());
}
void ConfigProxy::saveLocalUserId(const std::optional<std::string>& id) {
    set(SOProxy::LOCAL_USER_ID, id ? AmfValue(*id) : AmfValue());
}

double ConfigProxy::mobileConfigUpdated() {
    // Minus one tells "never updated" apart from a stored time.
    return getNumber(SOProxy::MOBILE_CONFIG_EXPIRE).value_or(-1);
}
void ConfigProxy::setMobileConfigUpdated(double ms) {
    set(SOProxy::MOBILE_CONFIG_EXPIRE, ms);
}

// Asking also starts the next interval: when the last stamp is missing or UPGRADE_INTERVAL_MS old,
// the present time is stored and the answer is false. Further calls within the interval give true,
// so a caller should ask once and keep the result.
bool ConfigProxy::upgrageChecked() {
    double t = now();
    if (auto last = getNumber(SOProxy::LASE_SHOW_UPAGRDE); last && t - *last < UPGRADE_INTERVAL_MS)
        return true;
    set(SOProxy::LASE_SHOW_UPAGRDE, t);
    return false;
}

int32_t ConfigProxy::mobileLoginType() {
    return getInt(SOProxy::MOBILE_LOGIN_TYPE).value_or(0);
}
void ConfigProxy::setMobileLoginType(int32_t type) {
    set(SOProxy::MOBILE_LOGIN_TYPE, type);
}
bool ConfigProxy::getChioceLoginType() {
    return getFlag(SOProxy::CHIOCE_LOGIN_TYPE).value_or(false);
}
void ConfigProxy::saveChioceLoginType(bool v) {
    set(SOProxy::CHIOCE_LOGIN_TYPE, v);
}
bool ConfigProxy::isMerge() {
    return getFlag(SOProxy::MERGE_INFO).value_or(false);
}
void ConfigProxy::setMerged() {
    set(SOProxy::MERGE_INFO, true);
}

void ConfigProxy::checkCurrVerIsUpdate() {
    // Read raw and not through getText, so that a value of the wrong type is told apart from none.
    // None means a first start and sets _isNewApp; any other mismatch sets _isNewVer. Both cases
    // store the present version, so the next run with it sets neither flag.
    AmfValue v = get(SOProxy::CURR_VER);
    if (v.isNone()) {
        _isNewApp = true;
        set(SOProxy::CURR_VER, std::string(CLIENT_VERSION));
    } else if (v.type() != AmfValue::Type::String || v.asString() != CLIENT_VERSION) {
        _isNewVer = true;
        set(SOProxy::CURR_VER, std::string(CLIENT_VERSION));
    }
}

// ------------------------------------------------------------------ saved local game

void ConfigProxy::saveHitBallVo(const Shot& s) {
    // A shot and a next-round record exclude each other: saving one clears the other, which tells
    // a resumed game whether a stroke was under way. The balls are left alone, so a game saved now
    // holds the positions last given to saveBallDatas together with this shot.
    _nextRound = AmfValue();
    auto o = platform::makeAmfObject();
    o->set("playerId", s.plyaerId);
    o->set("gbpx", s.guideBallPointX);
    o->set("gbpy", s.guideBallPointY);
    o->set("gbpsx", s.guideBallPositionX);
    o->set("gbpsy", s.guideBallPositionY);
    o->set("vx", s.velocityX);
    o->set("vy", s.velocityY);
    o->set("pow", s.power);
    _hitBallData = o;
}

void ConfigProxy::saveBallDatas(const NextRound& next, const std::vector<Ball>& balls) {
    // The table has come to a new state, so the shot that led to it must not be saved along with
    // these positions.
    _hitBallData = AmfValue();
    auto o = platform::makeAmfObject();
    o->set("currUser", next.nextRoundUserId);
    o->set("freeBall", next.nextRoundIsFreeBall);
    _nextRound = o;
    _balls = balls;
}

// Combines the state passed in with the balls and the shot or next round remembered by the two
// methods above, so those have to be called first for the record to be current. It overwrites any
// earlier saved game. The returned hash is the one inside the record.
std::string ConfigProxy::saveLocalGame(const GameState& g) {
    auto rec = platform::makeAmfObject();
    std::string hash = _uuid ? _uuid() : randomUuid();
    rec->set("hash", hash);
    // getLocalGameData measures the record's age from this stamp.
    rec->set("date", now());
    auto balls = platform::makeAmfArray();
    for (const auto& b : _balls) {
        auto ob = platform::makeAmfObject();
        ob->set("state", b.state);
        ob->set("number", b.number);
        ob->set("x", b.positionX);
        ob->set("y", b.positionY);
        balls->dense.push_back(ob);
    }
    rec->set("balls", balls);
    rec->set("hitBallData", _hitBallData);
    rec->set("nextRound", _nextRound);
    auto fouls = platform::makeAmfObject();
    // Keyed by user id and not by seat, so the two ids have to differ or both counts would share
    // one entry.
    fouls->set(g.selfUserId, g.fouls0);
    fouls->set(g.opponentUserId, g.fouls1);
    rec->set("fouls", fouls);
    rec->set("currCombo", g.currCombo);
    rec->set("maxCombo", g.maxCombo);
    rec->set("robot", g.robot);
    rec->set("roomType", g.roomType);
    rec->set("gameType", g.gameType);
    auto hits = platform::makeAmfObject();
    hits->set("0", g.hitCount0);
    hits->set("1", g.hitCount1);
    hits->set("2", g.hitCountAll);
    rec->set("hitCounts", hits);
    rec->set("passTime", g.passTime);
    rec->set("useAimTools", platform::makeAmfArray({g.useAimTools[0], g.useAimTools[1], g.useAimTools[2]}));
    // Left out altogether when there is no value, so a reader has to allow for the missing key.
    if (g.closeDatas)
        rec->set("closeDatas", platform::makeAmfArray({(*g.closeDatas)[0], (*g.closeDatas)[1]}));
    // a resumed multiple-mode game takes its multiplier back from here
    if (g.multiples)
        rec->set("multiples",
                 platform::makeAmfArray({(*g.multiples)[0], (*g.multiples)[1], (*g.multiples)[2]}));
    set(SOProxy::LOCAL_GAME_DATA, AmfValue(rec));
    return hash;
}

std::optional<AmfValue> ConfigProxy::getLocalGameData() {
    AmfValue v = get(SOProxy::LOCAL_GAME_DATA);
    if (v.type() != AmfValue::Type::Object) return std::nullopt;
    const AmfValue* date = v.asObject()->get("date");
    // A missing or non-numeric date counts as 0, so the age is measured from the start of the
    // clock's epoch.
    double saved = date && date->isNumber() ? date->toNumber() : 0;
    // a damaged date (not a finite number) counts as expired, else the record would never go
    if (!std::isfinite(saved) || !(now() - saved <= LOCAL_GAME_EXPIRE_MS)) {
        // Reading an expired record also deletes it, so this getter can change the store.
        clearLocalGameData();
        return std::nullopt;
    }
    return v;
}

void ConfigProxy::clearLocalGameData() {
    set(SOProxy::LOCAL_GAME_DATA, AmfValue());
}

// ------------------------------------------------------------------ rate counter

bool ConfigProxy::isRateAtGameOverAndWin() {
    // The counter is one decimal number with fixed places: one digit of requests, two of wins,
    // then fields of two and four digits that are carried through unchanged. This method is meant
    // to be called once per won game, since each call counts a win.
    auto stored = getNumber(SOProxy::RATE_DATA);
    // the never mark ends all further requests
    if (stored && *stored == -1) return false;
    // With nothing stored yet this call is the first win: 1 request and 1 win are written as
    // 101000000, and no request is due.
    int32_t rate = 1, wins = 1, f3 = 0, f4 = 0;
    bool due = false;
    if (stored && *stored > 0) {
        // With a step of 5, a stored 104000000 splits into 1 request and 04 wins. The win makes 5,
        // which the step divides, so the requests become 2, a request is due and 205000000 is
        // written back.
        std::string t = wholeText(std::trunc(*stored));
        auto digits = [&](size_t at, size_t n) {
            return at < t.size() ? ConfigXml::toInt(t.substr(at, n)) : 0;
        };
        // Requests start at 1 and stop at 9, which keeps the number at nine digits and the other
        // fields in their places. The largest value, 999999999, still fits an int32_t.
        rate = digits(0, 1);
        wins = digits(1, 2);
        f3 = digits(3, 2);
        f4 = digits(5, 4);
        // the fields saturate: past 99 wins nothing more is counted, past 9 requests none is added
        if (wins < 99) {
            ++wins;
            if (_rateGameStep > 0 && wins % _rateGameStep == 0) {
                if (rate < 9) ++rate;
                due = true;
            }
        }
    }
    set(SOProxy::RATE_DATA, int32_t(rate * 100000000 + wins * 1000000 + f3 * 10000 + f4));
    if (due) {
        // At most one request is reported per run. The raised count has already been stored by
        // then, so a suppressed request still counts.
        if (_rateDueThisRun) {
            due = false;
        } else {
            _rateDueThisRun = true;
        }
    }
    return due;
}

int32_t ConfigProxy::getRateTimes() {
    auto stored = getNumber(SOProxy::RATE_DATA);
    if (!stored) return 0;
    std::string t = wholeText(std::trunc(*stored));
    // The leading digit is the request count, so 205000000 gives 2; with nothing stored the answer
    // is 0.
    return ConfigXml::toInt(t.substr(0, 1));
}

// The packed counter is never negative, so -1 cannot be mistaken for one. isRateAtGameOverAndWin
// returns before its own write when it meets the mark, so later wins do not erase it.
void ConfigProxy::naverRate() {
    set(SOProxy::RATE_DATA, int32_t(-1));
}

}  // namespace billiard
