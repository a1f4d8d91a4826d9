/*
 * Connects the models, the remoting client and several commands by filling their tables of
 * functions, so that those classes can reach one another without direct ties. The functions look a
 * model up through its proxy() at the time of the call, which lets a table be built before the
 * model exists and keeps it valid when the model is replaced. A missing model gives a neutral
 * value or no action. Edition flags are the exception, being read once when a table is built. The
 * remaining methods install process-wide hooks, which uninstall takes out again, and register
 * commands.
 */
#include "billiard/controller/other/PlayerWiring.h"

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/other/AddSyncDatasCommand.h"
#include "billiard/controller/other/CheckSyncReturnDatasCommand.h"
#include "billiard/controller/other/CheckUserHeartCommand.h"
#include "billiard/controller/other/CopyTextToClipboardCommand.h"
#include "billiard/controller/other/GetSelfCommand.h"
#include "billiard/controller/other/InternetChecker.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/AnalyticsPorxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/MobileProxys.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/OpenParamsUtils.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/DatabasePlayerStore.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/CategoryLogger.h"
#include "common/utils/MobileUtils.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {
// Looked up afresh on every call and null while no config model is registered, so each user tests
// it before reaching through it. Don't cache the result in a table.
ConfigProxy* config() {
    return ConfigProxy::proxy();
}
void info(const std::string& s) {
    DebugMediator::info(s);
}
void error(const std::string& s) {
    DebugMediator::error(s);
}
}  // namespace

// Also handed out as a plain function in gameEnv and bigErrorServices, so its signature must keep
// matching those fields.
void PlayerWiring::showTopTips(const std::string& text) {
    TopTipsVo tips;
    tips.tipsTxt = text;
    VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::SHOW_TOP_TIPS, tips);
}

// Gives the review saver its storage, opponent, socket, ball and sync access. The lambdas capture
// nothing, so the table may outlive whoever asked for it.
ReviewSaveProxy::Env PlayerWiring::reviewSaveEnv() {
    ReviewSaveProxy::Env e;
    e.getStored = [](const std::string& key) -> std::optional<std::string> {
        auto* so = SOProxy::proxy();
        if (!so) return std::nullopt;
        auto v = so->getConfigFromSO(key);
        // A stored value of another type counts as absent, so the caller never has to convert one.
        if (v.type() != platform::AmfValue::Type::String) return std::nullopt;
        return v.asString();
    };
    e.setStored = [](const std::string& key, const std::string& text) {
        if (auto* so = SOProxy::proxy()) so->setConfigToSO(key, platform::AmfValue(text));
    };
    e.opponent = [] {
        ReviewSaveProxy::Opponent o;
        auto* p = PlayerProxy::proxy();
        // The conditional guards against a missing player model and the if against a missing
        // opponent; either way the record goes back with its default fields.
        if (auto vo = p ? p->opponent() : nullptr) o = {vo->userId, vo->username, vo->imgUrl};
        return o;
    };
    e.socketFullname = []() -> std::optional<std::string> {
        auto* socket = SocketProxy::proxy();
        // Two cases are kept apart: no connected socket gives no value, while a connected socket
        // without a full name gives an empty string.
        if (!socket || !socket->connected()) return std::nullopt;
        return socket->fullname().value_or("");
    };
    e.isOnlineRoom = [](const std::string& roomType) {
        auto* rooms = RoomsConfigProxy::proxy();
        // Without the rooms model, a room type counts as not online.
        return rooms && rooms->isOnlineRoom(roomType);
    };
    e.countInPocketBalls = [] { return uitls::BallUtils::countInPocketBalls(gameTable(), true); };
    e.currentBalls = [] {
        std::vector<BallSimpleDataVo> balls;
        uitls::BallUtils::genCurrBallSimpleVos(gameTable(), &balls, true);
        return balls;
    };
    e.addSyncDatas = [](const std::vector<SyncDatasVoPtr>& list) {
        if (auto* p = PlayerProxy::proxy()) p->addSyncDatas(list);
    };
    e.addNewReview = [](const std::string& hash, const std::string& oppoId, const std::string& oppoUsername,
                        const std::string& oppoImgUrl, const std::string& specDatas) {
        if (auto* r = ReviewMyRecordProxy::proxy())
            r->addNewReview(hash, oppoId, oppoUsername, oppoImgUrl, specDatas);
    };
    e.log = [](const std::string& line) { common::CategoryLogger::shared().reviewRecord(line); };
    // Tag and line are joined with a space because the logger used here takes one string.
    e.logError = [](const std::string& tag, const std::string& line) { error(tag + " " + line); };
    return e;
}

// Supplies the player model with config, aim tool, room, cue, task and trick access. Every
// fallback below is what the player model sees before the other model is registered, so changing
// one changes start-up behaviour.
PlayerEnv PlayerWiring::gameEnv() {
    PlayerEnv e;
    // Both flags come from the same setting and are fixed at this point: exactly one of them is
    // true, and a later change of edition would not reach this table.
    e.isMobile = CC::IS_MOBILE_VER();
    e.isPc = !CC::IS_MOBILE_VER();
    e.logInfo = info;
    e.logError = error;
    // An unknown text name gives an empty string rather than a failure.
    e.text = [](const std::string& name) { return S::getByName(name).value_or(""); };
    e.showTopTips = showTopTips;
    e.setNewReviewId = [](const std::string& hash, uint32_t id) {
        if (auto* records = ReviewMyRecordProxy::proxy()) records->setNewReviewId(hash, id);
    };
    e.setSavedIdByHash = [](const std::string& hash, uint32_t id) {
        if (auto* review = ReviewSaveProxy::proxy()) review->setSavedIdByHash(hash, id);
    };

    e.heartRecoverTime = [] { return config() ? config()->heartRecoverTime() : 0; };
    e.maxHeartByExp = [](int32_t exp) { return config() ? config()->getMaxHeartByExt(exp) : 0; };
    // The level falls back to 1, unlike the zeros around it.
    e.userLevelByExp = [](int32_t exp) { return config() ? config()->getUserLevelByExp(exp) : 1; };
    e.feedAddDiamonds = [](int32_t id) {
        // Two things can be missing, the config model and the feed id within it; both give 0
        // diamonds.
        auto feed = config() ? config()->getFeedConfigById(id) : nullptr;
        return feed ? feed->addDiamonds : 0;
    };
    e.expAddFinishTrick = [] { return config() ? config()->expAddFinishTrick() : 0; };
    e.isMerge = [] { return config() && config()->isMerge(); };
    // An empty string stands for no config model, so callers can't tell that case from a stored
    // empty id.
    e.localUserId = [] { return config() ? config()->localUserId() : std::string(); };
    e.localUsername = [] { return config() ? config()->localUsername() : std::string(); };
    e.localDiamonds = [] { return config() ? config()->localDiamonds() : 0; };
    e.localHeart = [] { return config() ? config()->localHeart() : 0; };
    e.localGoldenCoin = [] { return config() ? config()->localGoldenCoin() : 0; };
    e.saveLocalDiamonds = [](int32_t v) {
        if (config()) config()->saveLocalDiamonds(v);
    };
    e.saveLocalGoldenCoin = [](int32_t v) {
        if (config()) config()->saveLocalGoldenCoin(v);
    };
    e.saveLocalHeart = [](int32_t v) {
        if (config()) config()->saveLocalHeart(v);
    };
    e.saveLocalUsername = [](const std::string& v) {
        if (config()) config()->saveLocalUsername(v);
    };
    e.saveLocalUserId = [](const std::string& v) {
        if (config()) config()->saveLocalUserId(v);
    };
    e.generatedLocalUserId = [] {
        // The id is the text "2", the device type in decimal and the uuid, without separators:
        // type 3 and uuid "ab" give "23ab". It changes if any part or the order changes. Without a
        // config model it is empty, not a bare prefix.
        return config() ? "2" + std::to_string(CC::clientDeviceType()) + config()->uuid() : std::string();
    };

    e.getLocalAimTools = [] {
        std::vector<int32_t> out;
        // Copied element by element because the two sides use different declared integer types;
        // the order is kept.
        if (auto* a = AimToolsProxy::proxy())
            for (int v : a->getLocalAimTools()) out.push_back(v);
        return out;
    };
    e.saveLocalAimTools = [](const std::vector<int32_t>& v) {
        if (auto* a = AimToolsProxy::proxy()) a->saveLocalAimTools(std::vector<int>(v.begin(), v.end()));
    };
    e.localGameAimTools = []() -> std::optional<std::array<int32_t, 3>> {
        auto* g = AbstractGameDataProxy::proxy();
        // No running game gives no value, which differs from a game whose three counts are zero.
        if (!g) return std::nullopt;
        auto t = g->localGameAimTools();
        return std::array<int32_t, 3>{t[0], t[1], t[2]};
    };
    e.getOperVal = [](int32_t i) -> std::optional<int32_t> {
        auto* g = AbstractGameDataProxy::proxy();
        // As above, an absent game is reported as no value, so that an operation value of 0
        // remains a real answer.
        if (!g) return std::nullopt;
        return g->getOperVal(i);
    };
    e.setOperVal = [](int32_t i, int32_t v) {
        if (auto* g = AbstractGameDataProxy::proxy()) g->setOperVal(i, v);
    };

    e.mergeLimit = [] {
        auto* r = RoomsConfigProxy::proxy();
        return r ? r->mergeLimit() : 0;
    };
    e.betByRoomType = [](const std::string& roomType) {
        auto* r = RoomsConfigProxy::proxy();
        // The missing model is reported as -1 here, since 0 could be read as a bet of nothing.
        return r ? r->getBetByRoomType(roomType) : -1;
    };
    e.getCueSyncDatas = [] {
        auto* c = CueDatasProxy::proxy();
        // An empty list means there is nothing to send, the same answer as before the cue model
        // exists.
        return c ? c->getSyncDatas() : std::vector<SyncDatasVoPtr>{};
    };
    e.updateCueDatas = [](const std::string& text) {
        if (auto* c = CueDatasProxy::proxy()) c->updateCueDatas(text);
    };
    e.clearCueSyncDatas = [](const std::vector<SyncDatasVoPtr>& records) {
        if (auto* c = CueDatasProxy::proxy()) c->clearSyncDatas(records);
    };
    e.setHasOfferWall = [](bool v) {
        if (auto* o = OfferWallProxy::proxy()) o->setHasOfferWall(v);
    };
    // A queued trick deletion ends in the player's own tricks.
    e.showMyTrichshotDialog = [] { DialogUtils::showMyTrichshotDialog(); };

    // Reduces a task to its id and progress, or to no value for a null task. The two lambdas below
    // capture it by copy because they go on living after gameEnv returns.
    auto pair = [](TaskInfoVoPtr t) -> std::optional<std::pair<int32_t, int32_t>> {
        if (!t) return std::nullopt;
        return std::make_pair(t->id, t->completeVal);
    };
    e.currNormalTask = [pair] {
        auto* t = TaskProxy::proxy();
        return t ? pair(t->currNormalTask()) : std::nullopt;
    };
    e.currDailyTask = [pair] {
        auto* t = TaskProxy::proxy();
        return t ? pair(t->currDailyTask()) : std::nullopt;
    };
    // Takes the ids the player held before and turns them into tasks for the tip. For example,
    // normalId 0 and dailyId 4 pass null for the normal chain and the daily task 4 with its
    // progress raised to its target. Should a lookup find nothing, the null is passed on as it is.
    e.showTaskInfoOnTopTips = [](int32_t normalId, int32_t dailyId) {
        auto* t = TaskProxy::proxy();
        if (!t) return;
        // The tasks the server moved past, shown as finished.
        auto finished = [](TaskInfoVoPtr task) {
            if (task) task->completeVal = task->targetVal;
            return task;
        };
        // Id 0 is a record from before any chain was set, not a task the server moved past.
        t->showTaskInfoOnTopTips(normalId >= 1 ? finished(t->getNormalTaskInfoById(normalId)) : nullptr,
                                 dailyId >= 1 ? finished(t->getDailyTaskInfoById(dailyId)) : nullptr);
    };
    e.setTaskInfo = [](const UserInfoVo& u) {
        // Both chains go over in one call, so that the task model takes the server's state as a
        // whole. The arguments are positional: normal id and value first, then the daily ones with
        // their time and date.
        if (auto* t = TaskProxy::proxy())
            t->setTaskInfo(u.normalTaskId, u.normalTaskVal, u.dailyTaskId, u.dailyTaskVal,
                           u.dailyTaskLastTime, u.dailyTaskDate);
    };
    e.payAndStartNextNormalTask = [] {
        if (auto* t = TaskProxy::proxy()) t->payAndStartNextNormalTask(true);
    };
    e.payAndStartNextDailyTask = [] {
        if (auto* t = TaskProxy::proxy()) t->payAndStartNextDailyTask(true);
    };

    // The trick list model follows the trick records the sync queue takes and returns.
    e.addTrickFinish = [](int32_t id, int32_t trickType) {
        if (auto* t = TrickListProxy::proxy()) t->addTrickFinish(id, trickType);
    };
    e.addFinishTrickRate = [](int32_t id, int32_t rate) {
        if (auto* t = TrickListProxy::proxy()) t->addFinishTrickRate(id, rate);
    };
    e.addNewInGameTrick = [](int32_t id, const std::string& ownerUserId) {
        if (auto* t = TrickListProxy::proxy()) t->addNewInGameTrick(id, ownerUserId);
    };
    e.clearPrePublish = [] {
        if (auto* t = TrickListProxy::proxy()) t->clearPrePublish();
    };
    e.addDelTrickId = [](int32_t id) {
        if (auto* t = TrickListProxy::proxy()) t->addDelTrickId(id);
    };
    return e;
}

// Starts from the defaults of Env::game() and replaces only the error log and the two record
// readers, so a field not set here keeps its default.
TrickListProxy::Env PlayerWiring::trickListEnv() {
    TrickListProxy::Env e = TrickListProxy::Env::game();
    e.logError = error;
    e.toRecord = [](const RemoteValue& v) { return RegServerClass::read<TrickServerInfoVo>(v); };
    e.toRecords = [](const RemoteValue& v,
                     std::vector<int32_t>* gone) -> std::optional<TrickListProxy::Records> {
        // The list is converted as a whole, each record then moving into its own shared object.
        // The caller's gone list is passed straight to the converter. The result always holds a
        // value, so an answer without records is an empty list and not a missing one.
        TrickListProxy::Records out;
        for (auto& r : GameDataUtils::trickTransferStringListToVoList(v, gone))
            out.push_back(std::make_shared<TrickServerInfoVo>(std::move(r)));
        return out;
    };
    return e;
}

// The timer service is kept as a plain pointer, so it must outlive the task model that gets this
// table. Null is passed on unchanged.
TaskEnv PlayerWiring::taskEnv(platform::TimerService* timers) {
    TaskEnv e;
    e.timers = timers;
    e.loadState = [] {
        auto* so = SOProxy::proxy();
        // Without the store a default value is returned, and the task model has to treat that as
        // nothing saved. Loading and saving share STORE_KEY and must keep doing so.
        return so ? so->getConfigFromSO(TaskProxy::STORE_KEY) : platform::AmfValue();
    };
    e.saveState = [](const platform::AmfValue& v) {
        if (auto* so = SOProxy::proxy()) so->setConfigToSO(TaskProxy::STORE_KEY, v);
    };
    e.aimToolUsed = [] {
        auto* g = AbstractGameDataProxy::proxy();
        if (!g) return false;
        // One positive count is enough: {0, 2, 0} gives true, {0, 0, 0} gives false. Without a
        // game the answer is false as well.
        for (int v : g->localGameAimTools())
            if (v > 0) return true;
        return false;
    };
    e.maxComboBall = [] {
        auto* g = AbstractGameDataProxy::proxy();
        return g ? g->getMaxComboBall() : 0;
    };
    e.coins = [] {
        auto* p = PlayerProxy::proxy();
        return p ? p->getCoins() : 0;
    };
    e.setCoins = [](int32_t v) {
        if (auto* p = PlayerProxy::proxy()) p->setSelfCoins(v);
    };
    e.aimTools = [] {
        auto* p = PlayerProxy::proxy();
        // The fallback has three entries like the aim tool list of a game, so code that indexes it
        // stays in range.
        return p ? p->getAimTools() : std::vector<int32_t>{0, 0, 0};
    };
    e.setAimTools = [](const std::vector<int32_t>& v) {
        if (auto* p = PlayerProxy::proxy()) p->setAimTools(v);
    };
    e.updateNormalTaskInfo = [](int32_t id, int32_t val) {
        if (auto* p = PlayerProxy::proxy()) p->updateNormalTaskInfo(id, val);
    };
    e.updateDailyTaskInfo = [](int32_t id, int32_t val) {
        if (auto* p = PlayerProxy::proxy()) p->updateDailyTaskInfo(id, val);
    };
    // Crosses back from the tasks to the player: gameEnv lets the player call the task model, and
    // this table lets the task model call the player. Both directions resolve at call time, so
    // neither model has to be created first.
    e.resetLocalGameLeft = [] {
        if (auto* p = PlayerProxy::proxy()) p->resetLocalGameLeftAtTimeOut();
    };
    e.logError = error;
    e.logInfo = info;
    return e;
}

// Gives the cue model its storage, money, sync queue, game state and shop access. Stored data goes
// through the owner check, whereas the money and sync functions need only a player model.
CueDatasProxy::Env PlayerWiring::cueEnv() {
    CueDatasProxy::Env e;
    // Cues belong to an account: before there is one nothing is read, and nothing goes to the
    // store every account on the device shares.
    auto owner = []() -> PlayerProxy* {
        auto* p = PlayerProxy::proxy();
        // All three must hold: a player model, its own record and a user id that isn't empty.
        return p && p->self() && !p->self()->userId.empty() ? p : nullptr;
    };
    e.getUserConfig = [owner](const std::string& key) {
        auto* p = owner();
        // Without an account the read gives an empty value, which looks the same as a key that was
        // never written.
        return p ? p->getUserConfigFromSO(key) : RemoteValue();
    };
    e.setUserConfig = [owner](const std::string& key, const RemoteValue& v) {
        // A write without an account is dropped silently; the caller isn't told.
        if (auto* p = owner()) p->setUserConfigToSO(key, v);
    };
    e.diamonds = [] {
        auto* p = PlayerProxy::proxy();
        return p ? p->getDiamonds() : 0;
    };
    e.coins = [] {
        auto* p = PlayerProxy::proxy();
        return p ? p->getCoins() : 0;
    };
    e.changeDiamonds = [](int32_t v) {
        if (auto* p = PlayerProxy::proxy()) p->changeDiamonds(v);
    };
    e.changeSelfCoin = [](int32_t v) {
        if (auto* p = PlayerProxy::proxy()) p->changeSelfCoin(v);
    };
    e.addSyncDatas = [](std::vector<SyncDatasVoPtr> list) {
        // Passes false, where postNow passes true with an empty list. Both go through the one
        // queue of the player model, so records handed over here are already in it when postNow is
        // called.
        if (auto* p = PlayerProxy::proxy()) p->addSyncDatas(std::move(list), false);
    };
    e.postNow = [] {
        if (auto* p = PlayerProxy::proxy()) p->addSyncDatas({}, true);
    };
    e.ownStrokeRunning = [] {
        auto* g = AbstractGameDataProxy::proxy();
        // Both conditions are needed: a stroke is in progress and the current player is number 0.
        // The opponent's stroke therefore gives false.
        return g && g->inHittingBall() && g->currPlayer() == 0;
    };
    e.onlineNormalGame = [] {
        auto* g = AbstractGameDataProxy::proxy();
        // True only for an 8-ball game that isn't local; no game at all gives false.
        return g && g->is8BallGame() && !g->isLocalGame();
    };
    e.guideBallPosition = []() -> std::optional<common::Vector2D> {
        // The table may have no guide ball, which is reported as no position. Otherwise a clone is
        // handed out, so that the receiver can change it without moving the ball.
        if (!gameTable().guideBall) return std::nullopt;
        return gameTable().guideBall->positionClone();
    };
    // One of done and failed is called per answer from the server. Each item is read on its own
    // and an unreadable one is left out, so done can receive fewer cues than there were ids; match
    // them by their content and not by position. The fault's details aren't passed on.
    e.fetchCues = [](const std::vector<std::string>& ids,
                     std::function<void(std::vector<CueShopItemVoPtr>)> done, std::function<void()> failed) {
        Remoting::getCueShopItemVos(
            ids,
            [done](const RemoteValue& v) {
                std::vector<CueShopItemVoPtr> out;
                for (const auto& item : remoteListItems(v))
                    if (auto r = RegServerClass::read<CueShopItemVo>(item)) out.push_back(r);
                done(std::move(out));
            },
            [failed](const RemotingFaultValue&) { failed(); });
    };
    e.logError = error;
    return e;
}

// Null when the shared store or its database isn't there yet, so callers must test the result.
// Each successful call makes a new store object over the same database.
std::shared_ptr<PlayerStore> PlayerWiring::gameStore() {
    SOProxy* so = SOProxy::proxy();
    if (!so || !so->database()) return nullptr;
    return std::make_shared<DatabasePlayerStore>(so->database());
}

// Lets the remoting client report outwards: failure codes become a notification, a sign of life
// marks the config model as online, and log lines go to the debug log.
RemotingClient::Hooks PlayerWiring::remotingHooks() {
    RemotingClient::Hooks h;
    h.commVoFail = [](int32_t code) {
        VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::COMM_VO_FAIL, code);
    };
    h.markOnline = [] {
        if (config()) config()->setHasInternet(true, true);
    };
    // Both log hooks pass the line through redact before it is written. Keep that step when
    // changing them, since these lines come from the remoting traffic.
    h.logAmf = [](const std::string& s) { DebugMediator::amf(DebugMediator::redact(s)); };
    h.logError = [](const std::string& s) { DebugMediator::error(DebugMediator::redact(s)); };
    return h;
}

// Supplies the values the client describes itself with. They are functions, so a uuid that becomes
// available later is picked up; capabilities alone is fixed, copied into its lambda because the
// reference parameter doesn't outlive this call.
RemotingClient::ClientValues PlayerWiring::remotingValues(const std::string& capabilities) {
    RemotingClient::ClientValues v;
    v.deviceId = [] { return config() ? config()->uuid() : std::string(); };
    v.clientVersion = [] { return CC::clientFullVerStr(); };
    v.capabilities = [capabilities] { return capabilities; };
    v.osCode = [] { return SC::CLIENT_OS_VERSION().value_or(""); };
    // Sent as decimal text, the same form that generatedLocalUserId builds into its id.
    v.deviceType = [] { return std::to_string(CC::clientDeviceType()); };
    return v;
}

// Both pointers are stored without taking ownership, so the two objects must outlive the mediator.
// The timers, msClock, showSystemInfo and capabilities fields aren't set here and are left to the
// caller.
MobileMediator::Services PlayerWiring::mobileServices(platform::LifecycleEvents* lifecycle,
                                                      platform::KeepAwake* keepAwake) {
    MobileMediator::Services s;
    s.lifecycle = lifecycle;
    s.keepAwake = keepAwake;
    s.isIos = CC::IS_IOS_VER();
    s.isAndroid = CC::IS_ANDROID_VER();
    s.logInfo = info;
    s.logError = error;
    s.saveDebugTxt = [] {
        if (auto* so = SOProxy::proxy()) so->saveDebugTxt();
    };
    s.setHasInternet = [](bool v) {
        if (config()) config()->setHasInternet(v, true);
    };
    s.checkInternet = [](std::function<void(bool)> cb) { InternetChecker::checkInternet(std::move(cb)); };
    s.upgradeTips = [] { return config() ? config()->upgradeTips() : std::string(); };
    s.upgradeAppStoreUrl = [] { return config() ? config()->upgradeAppStoreUrl() : std::string(); };
    s.upgradeGooglePlay = [] { return config() ? config()->upgradeGooglePlay() : std::string(); };
    s.saveLocalUsernameNull = [] {
        // Passes no value rather than an empty string, so the name is removed and not replaced by
        // an empty one.
        if (config()) config()->saveLocalUsername(std::nullopt);
    };
    s.setIsLogin = [](bool v) {
        if (config()) config()->setIsLogin(v);
    };
    s.setMobileLoginType = [](int v) {
        if (config()) config()->setMobileLoginType(v);
    };
    s.clearSocialTokens = [] {
        // The four calls belong together: the token model holds the credentials separately, with
        // Weibo having both a token and a code. A new kind of credential needs its own line here
        // to be covered by the log-out.
        if (auto* tokens = AccessTokenProxy::proxy()) {
            tokens->clearFacebookAccessToken();
            tokens->clearWeibokAccessToken();
            tokens->clearWeiboCode();
            tokens->clearQQAccessToken();
        }
    };
    s.uuid = [] { return config() ? config()->uuid() : std::string(); };
    s.hasIapService = [] { return MobileProxys::iapProxy() != nullptr; };
    s.startIapPurchase = [](const std::string& productId) {
        // Looked up again rather than relying on an earlier hasIapService answer, because the
        // service may have changed in between. Without one the request does nothing.
        if (IIapProxy* iap = MobileProxys::iapProxy()) iap->startIapPurchase(productId);
    };
    s.clientFullVerStr = [] { return CC::clientFullVerStr(); };
    // Reports before the analytics model exists reach nobody.
    s.trackerPage = [](const std::string& page) {
        if (auto* a = AnalyticsPorxy::proxy()) a->trackerPage(page);
    };
    s.trackerAction = [](const std::any& body) {
        auto* a = AnalyticsPorxy::proxy();
        if (!a) return;
        // any_cast matches the exact type, so the action is accepted in the two forms senders may
        // use, by value or in a shared_ptr. A null pointer or another type is ignored.
        if (const auto* vo = std::any_cast<GAActionVo>(&body)) {
            a->trackerAction(*vo);
        } else if (const auto* p = std::any_cast<std::shared_ptr<GAActionVo>>(&body); p && *p) {
            a->trackerAction(**p);
        }
    };
    s.feedNameAndDescription =
        [](const std::any& body) -> std::optional<std::pair<std::string, std::string>> {
        // The shared_ptr form is tried first, then the plain value. A null pointer fails both
        // tests and ends as no value, the same as a body of another type.
        if (auto p = std::any_cast<std::shared_ptr<PostFeedVo>>(&body); p && *p)
            return std::make_pair((*p)->name, (*p)->description);
        if (auto v = std::any_cast<PostFeedVo>(&body)) return std::make_pair(v->name, v->description);
        return std::nullopt;
    };
    return s;
}

// Gives the error command a view of the running game. Without one, hasGame is false, the room type
// is empty and the hit count is 0, so hasGame is what tells a missing game from a new one with no
// hits.
BigErrorCommand::Services PlayerWiring::bigErrorServices() {
    BigErrorCommand::Services s;
    s.hasGame = [] { return AbstractGameDataProxy::proxy() != nullptr; };
    s.roomType = [] {
        auto* g = AbstractGameDataProxy::proxy();
        return g ? g->currEnterGameVo().roomTypeStr() : std::string();
    };
    s.totalHitCount = [] {
        auto* g = AbstractGameDataProxy::proxy();
        return g ? g->getTotalHittingBallCount() : 0;
    };
    s.saveErrorData = [](int32_t count) { return GameUtils::saveErrorData(count); };
    s.errMoveCount = [] { return config() ? config()->errMoveCount() : 0; };
    s.deviceType = [] { return CC::clientDeviceType(); };
    s.logInfo = info;
    s.logError = error;
    s.showTopTips = showTopTips;
    return s;
}

// Call this after the config model is registered: without it the method returns at once and sets
// neither the section handlers nor the user id source.
void PlayerWiring::connectConfig(PlayerProxy& player) {
    ConfigProxy* c = config();
    if (!c) return;
    PlayerProxy* p = &player;
    c->setSectionHandler(ConfigProxy::LOCAL_GAME_LIMIT, [p](const ConfigSection& s) {
        // The handlers stay in the config model and may outlive the player they were made for.
        // Comparing the pointer with the current proxy first means that p is only used while it is
        // still the registered one; a handler left by an earlier player does nothing.
        if (PlayerProxy::proxy() == p) p->setLocalGameLimit(s.number);
    });
    c->setSectionHandler(ConfigProxy::LOCAL_GAME_TIPS_LEFT, [p](const ConfigSection& s) {
        if (PlayerProxy::proxy() == p) p->setLocalGameTipsLeft(s.number);
    });
    if (SOProxy* so = SOProxy::proxy()) {
        // Unlike the handlers above, this captures no player and asks for the current one each
        // time, so the stored id follows a change of account or model. It is empty until the
        // player's own record exists.
        so->setCurrentUserIdSource([] {
            PlayerProxy* pp = PlayerProxy::proxy();
            return pp && pp->self() ? pp->self()->userId : std::string();
        });
    }
}

// The monitor address is passed as a function, so server settings that arrive after this call are
// still used. The service is handed on as a plain pointer.
void PlayerWiring::installProbe(platform::ReachabilityService* service) {
    InternetChecker::setup(service, nullptr, [] {
        ServerConfigProxy* s = ServerConfigProxy::proxy();
        return s ? s->getMonitorUrl() : std::string();
    });
}

namespace {

// Takes only the host part of the two configured addresses, which the link parser needs along with
// its defaults. A model that isn't there gives an empty host.
OpenParamsUtils::Settings openParamsSettings() {
    ServerConfigProxy* servers = ServerConfigProxy::proxy();
    ConfigProxy* c = ConfigProxy::proxy();
    return OpenParamsUtils::defaultSettings(
        servers ? OpenParamsUtils::hostOf(servers->getVsFriendOpenUrl()) : std::string(),
        c ? OpenParamsUtils::hostOf(c->facebookLoginUrl()) : std::string());
}

// No social log-in is built yet: no token is held, fetched or waited for.
OpenParamsUtils::Services noTokenServices(std::function<void(const std::string&)> logError) {
    OpenParamsUtils::Services s;
    s.hasAccessToken = [] { return false; };
    s.setAccessToken = [](const std::optional<std::string>&) {};
    // Answers before returning, so a caller must be ready for done to run inside its own call.
    // OpenAppByOtherAppCommand allows for the same case in its parse step.
    s.fetchAccessToken = [](std::function<void(const std::optional<std::string>&)> done) {
        done(std::nullopt);
    };
    s.loginAwaitsToken = [] { return false; };
    s.logError = std::move(logError);
    return s;
}

}  // namespace

void PlayerWiring::installOpenParams() {
    // Settings are built anew for each parse, so that hosts from a config loaded later count. The
    // result travels as std::any, and OpenAppByOtherAppCommand casts it back to
    // ProcessOpenParamsVo; with another type inside, that command would see an empty record.
    common::MobileUtils::setProcessOpenParams([](std::function<void()> callBackFunc) -> std::any {
        return OpenParamsUtils::processOpenParams(std::move(callBackFunc), openParamsSettings(),
                                                  noTokenServices(error));
    });
}

// Parses a given link without touching the stored launch parameters: the link is passed as a list
// of one and there is no continuation to call. A link that yields no parameters gives a default
// record, so the caller gets no separate sign of failure.
OpenAppParamsVo PlayerWiring::readLink(const std::string& link, const std::string& reason) {
    auto r = OpenParamsUtils::processOpenParams(std::vector<std::string>{link}, reason, nullptr,
                                                openParamsSettings(), noTokenServices(error));
    return r.openAppParamsVo ? *r.openAppParamsVo : OpenAppParamsVo{};
}

// Undoes installOpenParams and installProbe, whose hooks are global and would otherwise stay after
// the models are gone. The handlers from connectConfig aren't touched; their pointer check covers
// them.
void PlayerWiring::uninstall() {
    common::MobileUtils::setProcessOpenParams(nullptr);
    InternetChecker::reset();
}

// Binds each notification name to one command type. Call it before any of these notifications is
// sent, as the facade finds the command by name.
void PlayerWiring::registerCommands(platform::mvc::Facade& facade) {
    using F = VarevedGameFacade;
    facade.registerCommand<CheckUserHeartCommand>(F::HEAET_UPDATE_REMOTE_VAL);
    facade.registerCommand<GetSelfCommand>(F::GET_SELF);
    facade.registerCommand<AddSyncDatasCommand>(F::ADD_SYNC_DATAS);
    facade.registerCommand<CheckSyncReturnDatasCommand>(F::SYNC_DATAS_SUCCESS);
    facade.registerCommand<BigErrorCommand>(F::BIG_GAME_ERROR);
    facade.registerCommand<CopyTextToClipboardCommand>(F::COPY_TEXT_TO_CLIPBOARD);
}

}  // namespace billiard
