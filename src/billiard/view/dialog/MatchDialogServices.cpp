/*
 * Connects the match dialogs to the running game by filling a table of functions that they call
 * instead of the proxies. Each function looks up its proxy at the moment of the call, so the table
 * can be built before the proxies exist and follows a later replacement. Where a looked-up proxy
 * is null, queries give a neutral value such as 0, an empty text or no value, and commands do
 * nothing. The dialogs read results, send replies and start the next game through this one table.
 */
#include "billiard/view/dialog/MatchDialogServices.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/GameStartHooks.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/StartGameVsFriendCreateMedaitor.h"
#include "common/utils/GlobeConfigUtils.h"

namespace billiard {

void MatchDialogServices::error(const std::string& line) const {
    // A set logError replaces the debug log, it does not add to it.
    if (logError) {
        logError(line);
    } else {
        DebugMediator::error(line);
    }
}

std::shared_ptr<const MatchDialogServices> MatchDialogServices::game() {
    auto s = std::make_shared<MatchDialogServices>();
    s->edition = [] {
        // Asked first, so a PC build counts as Pc whatever the iOS check says; what is neither
        // becomes Android.
        if (CC::IS_PC_VER()) return Edition::Pc;
        return CC::IS_IOS_VER() ? Edition::Ios : Edition::Android;
    };
    s->isPad = [] { return common::GlobeConfigUtils::isPad(); };

    // The return type is spelled out because the two branches have different types, a record
    // pointer and nullptr.
    s->self = []() -> UserInfoVoPtr {
        auto* p = PlayerProxy::proxy();
        return p ? p->self() : nullptr;
    };
    s->opponent = []() -> UserInfoVoPtr {
        auto* p = PlayerProxy::proxy();
        return p ? p->opponent() : nullptr;
    };
    s->isLogin = [] {
        auto* c = ConfigProxy::proxy();
        return c && c->isLogin();
    };
    s->selfCoins = [] {
        auto* p = PlayerProxy::proxy();
        return p ? p->getCoins() : 0;
    };
    // The own record may be missing even when the player proxy exists, so both are checked.
    s->selfHearts = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->self() ? p->self()->heart : 0;
    };
    // Login state and own record are passed on together; a missing proxy counts as not logged in
    // or as no record.
    s->isSocialUser = [] {
        auto* c = ConfigProxy::proxy();
        auto* p = PlayerProxy::proxy();
        return UserInfoHelper::isFacebookUser(c && c->isLogin(), p ? p->self() : nullptr);
    };
    s->postLBWinCoins = [](int32_t stake) {
        if (auto* p = PlayerProxy::proxy()) p->postLBWinCoins(stake);
    };
    s->postLBTotalCoins = [] {
        if (auto* p = PlayerProxy::proxy()) p->postLBTotalCoins();
    };
    s->postLBTimeScore = [](int32_t score) {
        if (auto* p = PlayerProxy::proxy()) p->postLBTimeScore(score);
    };
    s->postLBTimeSpend = [](int32_t seconds) {
        if (auto* p = PlayerProxy::proxy()) p->postLBTimeSpend(seconds);
    };
    s->addSyncDatas = [](const std::vector<SyncDatasVoPtr>& list) {
        if (auto* p = PlayerProxy::proxy()) p->addSyncDatas(list);
    };

    s->socketConnected = [] {
        auto* socket = ISocketProxy::proxy();
        return socket && socket->connected();
    };
    // Gives 0 without a socket, so 0 alone does not tell that a connection exists.
    s->socketDisconnectCode = [] {
        auto* socket = ISocketProxy::proxy();
        return socket ? socket->disconnectCode() : 0;
    };
    s->socketDisconnect = [] {
        if (auto* socket = ISocketProxy::proxy()) socket->disconnect();
    };
    s->sendExitWaitRoom = [] {
        if (auto* socket = ISocketProxy::proxy()) socket->sendExitWaitRoom();
    };
    s->sendGameOverReply = [](bool replay) {
        if (auto* socket = ISocketProxy::proxy()) socket->sendGameOverReply(replay);
    };
    s->clearReconnCount = [] {
        if (auto* socket = ISocketProxy::proxy()) socket->clearReconnCount();
    };
    s->readRoomAnswer = [](const std::any& body) -> std::optional<RoomAnswer> {
        // The pointer form of any_cast gives null for another type instead of throwing. The body
        // must hold exactly a shared_ptr to ServerEnterGameVo; a pointer to const or to a derived
        // type does not match.
        const auto* vo = std::any_cast<std::shared_ptr<ServerEnterGameVo>>(&body);
        // Covers both a body of another type and a null pointer inside the right one.
        if (!vo || !*vo) return std::nullopt;
        return RoomAnswer{(*vo)->entryCode, (*vo)->vfRequestId};
    };

    s->multipleConfig = [](const std::string& roomType) {
        return MatchServices::current().multipleConfigByRoomType(roomType);
    };
    // Empty both when the room configuration is not there and when it holds no friend room.
    s->onlineVsFriendRoom = []() -> std::optional<Room> {
        auto* rooms = RoomsConfigProxy::proxy();
        if (!rooms) return std::nullopt;
        auto r = rooms->onlineVsFriendRoomVo();
        if (!r) return std::nullopt;
        return Room{r->roomType, r->bet};
    };
    s->minCoinByRoomType = [](const std::string& roomType) {
        auto* rooms = RoomsConfigProxy::proxy();
        auto r = rooms ? rooms->getRoomVoByRoomType(roomType) : nullptr;
        // The -1 means unknown room: a caller comparing coins with it finds 0 coins enough,
        // whereas a real minimum of 200 stops 150.
        return r ? r->minCoin : -1;
    };
    s->vsFriendOpenUrl = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getVsFriendOpenUrl() : std::string();
    };
    s->feedConfig = [](int32_t id) -> std::shared_ptr<PostFeedVo> {
        auto* c = ConfigProxy::proxy();
        return c ? c->getFeedConfigById(id) : nullptr;
    };
    // Gives 0 without the proxy; the suffix keeps the type unsigned.
    s->reviewSavedId = [] {
        auto* review = ReviewSaveProxy::proxy();
        return review ? review->savedId() : 0u;
    };
    // The current match services are fetched on each call, so a swapped instance is used at once
    // by reading and writing alike.
    s->getConfigFromSO = [](const std::string& key) { return MatchServices::current().getConfigFromSO(key); };
    s->setConfigToSO = [](const std::string& key, const nlohmann::json& value) {
        MatchServices::current().setConfigToSO(key, value);
    };

    s->timeModeRoomType = [] {
        auto* t = TimeModeConfigProxy::proxy();
        return t ? t->roomType() : std::string();
    };
    s->timeModeRules = [] {
        // Stays at its defaults when the time-mode configuration is missing.
        TimeModeRules r;
        if (auto* t = TimeModeConfigProxy::proxy()) {
            // Filled by position, so the order here must follow the fields of TimeModeRules; a
            // swap between two numbers would still compile. The casts are there because braces
            // refuse a narrowing conversion from integer to double.
            r = {static_cast<double>(t->pointBase()),       static_cast<double>(t->addTime()),
                 static_cast<double>(t->pointWithStar()),   static_cast<double>(t->pointWithBall()),
                 static_cast<double>(t->guideSubT()),       static_cast<double>(t->guideSubM()),
                 static_cast<double>(t->sameInOverBalls()), t->sameInMAdd(),
                 static_cast<double>(t->comboMCount()),     t->comboMAdd(),
                 static_cast<double>(t->useAimAddT())};
        }
        return r;
    };
    s->timeModeHighScore = [] {
        auto* t = TimeModeConfigProxy::proxy();
        return t ? t->getHighScore() : 0;
    };
    s->timeModeHighTime = [] {
        auto* t = TimeModeConfigProxy::proxy();
        return t ? t->getHighTime() : 0;
    };
    s->timeModeResult = [] {
        TimeModeResult r;
        // Without a registered time-mode game the default result goes back, which the time-mode
        // dialog shows like any other.
        auto* g = TimeModeGameDataProxy::registered();
        if (g)
            r = {g->score(),         g->passTime(),         g->hitCount(),
                 g->inPocketBalls(), g->inPocketHitCount(), g->maxComboHit()};
        return r;
    };
    s->multipleParts = [] {
        MultipleParts m;
        if (auto* g = NormalGameDataProxy::registered())
            m = {g->getComboMultiple(), g->getOneShotMultiple(), g->getFoulMultiple()};
        return m;
    };
    // Hands out a copy, or nothing without a game. The caller can keep it beyond clearGameData,
    // which the time-mode replay relies on.
    s->currentEnterGameVo = []() -> std::optional<EnterGameVo> {
        auto* g = AbstractGameDataProxy::proxy();
        if (!g) return std::nullopt;
        return g->currEnterGameVo();
    };
    s->clearGameData = [] { AbstractGameDataProxy::clearGameData(); };
    s->startTimeModeReplay = [](const EnterGameVo& vo) {
        // The game is started only if its data could be set up; otherwise the call ends without
        // starting anything.
        if (!TimeModeGameDataProxy::initGameData(vo)) return;
        auto& hooks = GameStartHooks::of(VarevedGameFacade::getInstance());
        // The hook may be unset; the data is then prepared but no game begins from here.
        if (hooks.startTimeModeGame) hooks.startTimeModeGame();
    };

    s->showUserDetail = [](const UserInfoVoPtr& user) {
        auto* p = PlayerProxy::proxy();
        // Own only when both records exist and their user ids match, so another record object of
        // the same player still counts. A null user is passed on as not own.
        const bool own = p && p->self() && user && p->self()->userId == user->userId;
        DialogUtils::showUserDetail(user, own);
    };
    s->showTaskInfoOnTopTips = [](const TaskInfoVoPtr& normal, const TaskInfoVoPtr& daily) {
        if (auto* tasks = TaskProxy::proxy()) tasks->showTaskInfoOnTopTips(normal, daily);
    };
    s->showTaskInfoAtGameOver = [](const TaskInfoVoPtr& normal, const TaskInfoVoPtr& daily) {
        DialogUtils::showTaskInfoAtGameOver(normal, daily);
    };
    s->showTaskListDialog = [] { DialogUtils::showTaskListDialog(); };
    s->showRankPositionDialog = [] { DialogUtils::showRankPositionDialog(); };
    s->showStartGame = [](const EnterGameVo& vo) {
        // The mode is derived from the room type: having a multiple configuration makes it a
        // multiple-mode game.
        const bool multiple = MatchServices::current().multipleConfigByRoomType(vo.roomTypeStr()).has_value();
        DialogUtils::showStartGame(vo, false, multiple);
    };
    // Takes the two values that readRoomAnswer extracts from a room answer and packs them into an
    // invite.
    s->showVsFriendStartGameDialog = [](const std::string& entryCode, const std::string& vfRequestId) {
        DialogUtils::showVsFriendStartGameDialog(
            StartGameVsFriendCreateMedaitor::Invite{entryCode, vfRequestId});
    };
    // Handed out as pointer to const, so dialogs can share one table but not replace its
    // functions.
    return s;
}

}  // namespace billiard
