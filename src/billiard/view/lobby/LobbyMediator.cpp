/*
 * Runs the lobby screen: it shows the player's figures and room tabs, and decides whether a tapped
 * room may be entered. ready() runs at each showing and refreshes the screen, largely by sending
 * notes that handleNotification() answers here. A tapped room arrives as ENTER_AT_ROOMINFO_CLICK
 * and goes through enterRoom() to the trick or online checks, which end in a dialog, a refusal or
 * ENTER_GAME_BY_TYPE. _isWaitLogin ties the log-in dialog to the notes that end it and holds back
 * further online entries meanwhile. Holding the feedback button asks the server for staff roles.
 */
#include "billiard/view/lobby/LobbyMediator.h"

#include <exception>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/data/server/DailyAwardVo.h"
#include "billiard/model/game/GameStartHooks.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;
// The lobby built last, as mediator() hands it out. The pointer does not own it and is null until
// one is built and after that one is destroyed.
LobbyMediator* g_mediator = nullptr;

constexpr const char* CHOICE_LOGIN_DIALOG = "ChoiceLoginDialogMedaitor";

// Without a config proxy the player counts as not logged in, and the callers below then skip their
// room support checks.
bool isLogin() {
    auto* c = ConfigProxy::proxy();
    return c && c->isLogin();
}

// The room lists are read once, when the view is built. Without the rooms proxy they stay empty,
// but a view is still made.
std::shared_ptr<UiLobby> buildView() {
    RoomList::Rooms rooms;
    if (auto* r = RoomsConfigProxy::proxy()) {
        rooms.robot = r->robotRoomList();
        rooms.trick = r->trickRoomList();
        rooms.online = r->onlineRoomList();
    }
    return std::make_shared<UiLobby>(std::move(rooms));
}

}  // namespace

// The view is chosen from _env, so _env must be declared before _uiLobby in the class. A view
// passed in is used as it is.
LobbyMediator::LobbyMediator(Env env)
    : ISceneMediator(NAME), _env(std::move(env)), _uiLobby(_env.view ? _env.view : buildView()) {
    // With this default in place, onFeedbackTouch() can call isAdminUser without testing it first.
    if (!_env.isAdminUser)
        _env.isAdminUser = [](std::function<void(const RemoteValue&)> result) {
            Remoting::isAdminUser(std::move(result));
        };
    if (auto* bt = _uiLobby->feedbackBt()) {
        bt->addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
            if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onFeedbackTouch(*t);
        });
    }
    g_mediator = this;
}

LobbyMediator::~LobbyMediator() {
    // A pending hold timer captures this mediator, so it must not outlive it.
    common::TimerUtils::releaseTimer(_checkAdminUserTimerStr);
    // A newer lobby may have registered itself before this one is destroyed; its pointer has to
    // stay.
    if (g_mediator == this) g_mediator = nullptr;
}

LobbyMediator* LobbyMediator::mediator() {
    return g_mediator;
}

void LobbyMediator::ready() {
    // Each showing starts without a pending log-in. A wait left over from the last one would keep
    // online rooms from opening.
    _isWaitLogin = false;
    // A step that throws is logged and skips only the rest of readySteps(); the log-in prompt, the
    // currency request and the daily award below still run.
    try {
        readySteps();
    } catch (const std::exception& e) {
        DebugMediator::error(std::string("LobbyMediator.ready() : ") + e.what());
    }
    // The start-of-run log-in prompt, once a run, for a logged-in guest of the mobile editions.
    auto* so = SOProxy::proxy();
    auto* player = PlayerProxy::proxy();
    // The prompt shows only while nothing is stored under LOGIN_TIPS_ON_START. The flag is set
    // before the dialog opens, so coming back to the lobby does not ask again.
    if (CC::IS_MOBILE_VER() && !_showLoginTips && isLogin() && player && player->isGusetUser() && so &&
        so->getConfigFromSO(SOProxy::LOGIN_TIPS_ON_START).isNone() && SC::supportLogin()) {
        _showLoginTips = true;
        DialogUtils::showChoiceLoginDialog(std::any(), 1, true);
    }
    // The PC host page's currency, asked at every showing until the page has answered.
    if (CC::IS_PC_VER() && CC::FACEBOOK_CURRENCY().empty()) ExternalUtils::getFacebookUserCurrency();
    refreshDailyAward();
}

void LobbyMediator::readySteps() {
    sendNotification(F::UPDATE_SELF_INFO);
    sendNotification(F::TRACKER_PAGE, std::string(NAME));
    upgradeCheck();
    // _firstShow is cleared only after the tab has been switched. If an earlier step throws, the
    // next showing still counts as the first and picks the tab then.
    if (_firstShow) {
        auto* config = ConfigProxy::proxy();
        auto* rooms = RoomsConfigProxy::proxy();
        // Tab 0 is the fallback: the configured tab needs both proxies, showRoomByLogin(), a
        // connection and a log-in, all at once.
        int tab = 0;
        if (config && rooms && config->showRoomByLogin() && config->hasInternet() && config->isLogin())
            tab = rooms->INIT_ROOM_TYPE();
        sendNotification(F::SWITCH_PLAY_ROOM, tab);
        _firstShow = false;
    } else {
        sendNotification(F::SHOW_PAGE_AD_AT_RETURN_LOBBY);
        // Back from a game on the tab left shown: its tiles count that game too.
        _uiLobby->refreshShownTiles();
    }
    // Without a callback in _env the button is told to hide, the same as when buying is not
    // supported.
    _uiLobby->showAddDiamondsBt(_env.isSupportBuyDiamonds && _env.isSupportBuyDiamonds());
    auto* wall = OfferWallProxy::proxy();
    _uiLobby->showEarnBt(wall && wall->hasOfferWall());
    if (_env.showMyTrickRoomInfo) _env.showMyTrickRoomInfo();
}

// This is the optional offer, sent with 0; versionTooOld() sends 1 and blocks the entry. With a
// current version of 110 and a minimum of 100, client 105 gets the offer here, yet passes the
// client check there.
void LobbyMediator::upgradeCheck() {
    auto* config = ConfigProxy::proxy();
    if (!config) return;
    if (CC::clientVerInt() < config->upgradeCurrClientVer() && !config->upgrageChecked())
        sendNotification(F::SHOW_UPGRADE_DIALOG, 0);
}

void LobbyMediator::clear() {
    _uiLobby->stopAwardCountdown();
}

// Notes are delivered by this list, so a new branch in handleNotification() also needs its name
// here.
std::vector<std::string> LobbyMediator::listNotificationInterests() const {
    return {F::UPDATE_DAILY_AWARD_CHECK,
            F::UPDATE_SELF_INFO,
            F::UPDATE_SELF_COIN,
            F::UPDATE_SELF_DIAMONDS,
            F::UPDATE_AIM_TOOLS_VIEW,
            F::LOGIN_SUCCESS,
            F::LOGIN_FAIL,
            F::CHOICE_LOGIN_CANCEL,
            F::LOGOUT_SUCCESS,
            F::SWITCH_PLAY_ROOM,
            F::SHOWED_OFFERWALL,
            F::TRIALPAY_WALL_SUCCESS,
            F::TRIALPAY_WALL_FAULT,
            F::LOBBY_UPDATE_TRICK_ROOM_INFO,
            F::APP_ACTIVATE,
            F::APP_DEACTIVATE,
            F::ENTER_AT_ROOMINFO_CLICK};
}

void LobbyMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::UPDATE_DAILY_AWARD_CHECK) {
        std::shared_ptr<DailyAwardVo> record;
        // The record may come as a shared pointer or by value. A null pointer or another type
        // leaves both the player's record and the view as they were.
        if (auto* p = note.bodyAs<std::shared_ptr<DailyAwardVo>>()) {
            record = *p;
        } else if (auto* vo = note.bodyAs<DailyAwardVo>()) {
            record = std::make_shared<DailyAwardVo>(*vo);
        }
        if (record) {
            // The newest record stays the player's: the next entry must not bring back the
            // log-in's one, which may say the award is due when it was just collected.
            if (auto* player = PlayerProxy::proxy()) player->setDailyAwardVo(record);
            _uiLobby->setDailyAwardVo(record);
        }
    } else if (n == F::UPDATE_SELF_INFO) {
        showSelfInfo();
    } else if (n == F::UPDATE_SELF_COIN) {
        if (auto* coins = note.bodyAs<int32_t>()) _uiLobby->coinVal()->setCoinVal(*coins);
    } else if (n == F::UPDATE_SELF_DIAMONDS) {
        // The amount is read from the player proxy, not from the note, unlike the coins above.
        if (auto* p = PlayerProxy::proxy()) _uiLobby->coinVal()->setDiamondsVal(p->getDiamonds());
    } else if (n == F::UPDATE_AIM_TOOLS_VIEW) {
        if (auto* aims = _uiLobby->userInfo()->aims()) aims->updateAimCount();
    } else if (n == F::LOGIN_SUCCESS) {
        _isWaitLogin = false;
        refreshDailyAward();
    } else if (n == F::LOGIN_FAIL || n == F::CHOICE_LOGIN_CANCEL) {
        // A failed or cancelled log-in has to end the wait too, or enterOnlineRoom() would go on
        // ignoring taps until the next showing.
        _isWaitLogin = false;
        refreshDailyAward();
    } else if (n == F::SWITCH_PLAY_ROOM) {
        if (auto* index = note.bodyAs<int>()) {
            // The tab is shown first and checked afterwards, so an unsupported tab still opens.
            _uiLobby->showRoomsByType(*index);
            checkTabSupport(*index);
        }
    } else if (n == F::SHOWED_OFFERWALL || n == F::TRIALPAY_WALL_SUCCESS || n == F::TRIALPAY_WALL_FAULT) {
        // Each of the three outcomes, the wall shown, success or fault, ends the waiting state.
        _uiLobby->clearWaitOffer();
    } else if (n == F::LOBBY_UPDATE_TRICK_ROOM_INFO) {
        if (auto* count = note.bodyAs<int32_t>()) _uiLobby->updateMyPublishCount(*count);
    } else if (n == F::ENTER_AT_ROOMINFO_CLICK) {
        // A null pointer fails this test and is no RoomVo either, so such a note does nothing.
        if (auto* room = note.bodyAs<RoomVoPtr>(); room && *room) {
            enterRoom(*room);
        } else if (auto* vo = note.bodyAs<RoomVo>()) {
            enterRoom(std::make_shared<RoomVo>(*vo));
        }
    }
}

void LobbyMediator::showSelfInfo() {
    auto* player = PlayerProxy::proxy();
    UserInfoVoPtr self = player ? player->self() : nullptr;
    // Past this line the player proxy is known to exist, since self came from it; the diamonds
    // below rely on that.
    if (!self) return;
    UserInfoHelper::showUserinfoWithPhoto(self, *_uiLobby->userInfo());
    CoinsVal* bar = _uiLobby->coinVal();
    UserInfoHelper::showUserinfoWithPhoto(self, *bar);
    bar->setCoinVal(self->coin);
    bar->setDiamondsVal(player->getDiamonds());
    bar->setHeartsVal(self->heart);
    if (auto* aims = _uiLobby->userInfo()->aims()) aims->updateAimCount();
}

void LobbyMediator::enterRoom(const RoomVoPtr& room) {
    // The order matters little to the player but much to the checks: a type matched by neither
    // test is sent on at once, so the online limits on version, experience and log-in apply only
    // to types that isOnlineRoom() knows.
    if (RoomsConfigProxy::isTrickRoom(room->roomType)) {
        enterTrickRoom(*room);
        return;
    }
    auto* rooms = RoomsConfigProxy::proxy();
    if (rooms && rooms->isOnlineRoom(room->roomType)) {
        enterOnlineRoom(room);
        return;
    }
    // Computer, time-mode and same-device friend rooms: the entry command checks hearts and coins.
    sendNotification(F::ENTER_GAME_BY_TYPE, room);
}

void LobbyMediator::enterTrickRoom(const RoomVo& room) {
    auto* rooms = RoomsConfigProxy::proxy();
    // Only a logged-in player is held to this check. It passes the opposite flags to those in
    // checkTabSupport(), which merely looks at a tab.
    if (isLogin() && rooms && !rooms->isSupportTrickshotRoom(true, false)) return;
    if (RoomsConfigProxy::isTrickMy(room.roomType)) {
        DialogUtils::showMyTrichshotDialog();
        return;
    }
    auto* player = PlayerProxy::proxy();
    // Rooms made by friends need a Facebook player. Others are turned back, with a tip only where
    // the edition supports logging in; elsewhere the tap just ends.
    if (RoomsConfigProxy::isTrickFriendCreated(room.roomType) && !(player && player->isFacebookUser())) {
        if (SC::supportLogin())
            sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsOnlyFriendsFacebook()));
        return;
    }
    DialogUtils::showTrickList(room.roomType, 0);
}

bool LobbyMediator::versionTooOld() {
    auto* config = ConfigProxy::proxy();
    if (!config) return false;
    // Either limit is enough to block: a client below its minimum, or a required engine version
    // above ENGINE_VER. Being equal to a limit passes.
    if (CC::clientVerInt() < config->upgradeMinClientVer() || config->upgradeMinEngineVer() > ENGINE_VER) {
        sendNotification(F::SHOW_UPGRADE_DIALOG, 1);
        return true;
    }
    return false;
}

bool LobbyMediator::expTooLow(const RoomVo& room) {
    auto* rooms = RoomsConfigProxy::proxy();
    auto* player = PlayerProxy::proxy();
    // The configured room's limit wins over the one in the tapped record, which serves only when
    // the type is not listed. A missing player counts as 0 experience. With a limit of 500, 499 is
    // refused and 500 gets in.
    RoomVoPtr listed = rooms ? rooms->getRoomVoByRoomType(room.roomType) : nullptr;
    const int32_t minExp = listed ? listed->minExp : room.minExp;
    const int32_t exp = player && player->self() ? player->self()->exp : 0;
    if (exp < minExp) {
        sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(S::lvlLowTips()));
        return true;
    }
    return false;
}

void LobbyMediator::enterOnlineRoom(const RoomVoPtr& room) {
    auto* rooms = RoomsConfigProxy::proxy();
    if (isLogin() && rooms && !rooms->isSupportOnlineRoom(true, false)) return;
    if (RoomsConfigProxy::isOnlineVsFriendRoom(room->roomType)) {
        if (versionTooOld()) return;
        // The coin check uses the configured friend room's type if there is one, and the tapped
        // room's otherwise.
        RoomVoPtr vf = rooms ? rooms->onlineVsFriendRoomVo() : nullptr;
        const std::string type = vf ? vf->roomType : room->roomType;
        const auto& hooks = GameStartHooks::of(VarevedGameFacade::getInstance());
        // The dialog opens only if the hook is set and agrees; without a hook the tap ends here.
        if (hooks.checkHasEnoughCoins && hooks.checkHasEnoughCoins(type, "Enter Vs Friend Room"))
            DialogUtils::showVsFriendChoiceDialog(std::any());
        return;
    }
    // The PC edition checks experience alone: the version check and the log-in choice below are
    // for the other editions.
    if (CC::IS_PC_VER()) {
        if (expTooLow(*room)) return;
        sendNotification(F::ENTER_GAME_BY_TYPE, room);
        return;
    }
    // While the log-in dialog is pending, further taps are dropped, so no second dialog or entry
    // starts. LOGIN_SUCCESS, LOGIN_FAIL, CHOICE_LOGIN_CANCEL or a new ready() lifts this.
    if (_isWaitLogin) return;
    if (versionTooOld() || expTooLow(*room)) return;
    auto* player = PlayerProxy::proxy();
    auto* config = ConfigProxy::proxy();
    const bool social = player && player->isSocialUser();
    // The choice is offered only if all of this holds: no social account, no log-in type chosen
    // yet, a room that is not local, and an edition with log-in support. Everyone else goes
    // straight to the entry note.
    if (!social && config && !config->getChioceLoginType() && !room->isLocal && SC::supportLogin()) {
        if (DialogUtils::isWired(CHOICE_LOGIN_DIALOG)) {
            // The room travels with the dialog. The LOGIN_SUCCESS branch here only clears the wait
            // and does not enter the room itself.
            _isWaitLogin = true;
            DialogUtils::showChoiceLoginDialog(room, 2, true);
            return;
        }
        // Without the choose-log-in dialog nothing would ever end the wait: go on as a guest, as its
        // guest button does.
        DebugMediator::error(
            "LobbyMediator: the log-in choice is not available in this build; entering as a guest");
    }
    sendNotification(F::ENTER_GAME_BY_TYPE, room);
}

void LobbyMediator::checkTabSupport(int index) {
    auto* rooms = RoomsConfigProxy::proxy();
    if (!isLogin() || !rooms) return;
    if (index == RoomList::ROOMS_TYPE_ONLINE) {
        rooms->isSupportOnlineRoom(false, true);
    } else if (index == RoomList::ROOMS_TYPE_TRICK) {
        rooms->isSupportTrickshotRoom(false, true);
    }
}

void LobbyMediator::refreshDailyAward() {
    auto* player = PlayerProxy::proxy();
    if (auto record = player ? player->dailyAwardVo() : nullptr) {
        // The record goes out as a note, so it reaches the view through the same branch as one
        // newly arrived. That branch stores the same record again, which changes nothing.
        sendNotification(F::UPDATE_DAILY_AWARD_CHECK, record);
        return;
    }
    // No record without a log-in: a countdown at 00:00:00 would promise an award that cannot
    // come; say what is missing instead.
    auto* config = ConfigProxy::proxy();
    _uiLobby->setDailyAwardVo(nullptr, config && !config->hasInternet());
}

void LobbyMediator::onFeedbackTouch(platform::TouchEvent& e) {
    const platform::DisplayObject* bt = _uiLobby->feedbackBt();
    if (e.getTouch(bt, platform::TouchPhase::Began)) {
        // The timer's name doubles as the sign that a hold is running. It stays set after the
        // timer fires, until the finger lifts, so one hold asks the server once at most. Lifting
        // earlier than ADMIN_HOLD_MS cancels the request.
        if (_checkAdminUserTimerStr.empty()) {
            _checkAdminUserTimerStr = common::TimerUtils::delay(ADMIN_HOLD_MS, [this] {
                _env.isAdminUser([this](const RemoteValue& answer) { onAdminRoles(answer); });
            });
        }
    } else if (e.getTouch(bt, platform::TouchPhase::Ended)) {
        common::TimerUtils::releaseTimer(_checkAdminUserTimerStr);
        _checkAdminUserTimerStr.clear();
    }
}

// Gives nothing when the answer is no list at all, and an empty list when it is one without
// strings; onAdminRoles() logs the first and accepts the second. Items that are not strings are
// dropped, so "a", 3, "b" yields two roles. items points into answer, which therefore has to
// outlive the loop.
std::optional<std::vector<std::string>> LobbyMediator::readRoles(const RemoteValue& answer) {
    const std::vector<RemoteValue>* items = nullptr;
    const RemoteValue* list = &answer;
    // A collection arrives wrapped around its array.
    if (list->type() == RemoteValue::Type::Object && list->asObject() && list->asObject()->externalizable)
        list = &list->asObject()->external;
    if (list->type() == RemoteValue::Type::Array && list->asArray()) {
        items = &list->asArray()->dense;
    } else if (list->type() == RemoteValue::Type::VectorObject && list->asVectorObject()) {
        items = &list->asVectorObject()->items;
    }
    if (!items) return std::nullopt;
    std::vector<std::string> roles;
    for (const auto& item : *items)
        if (item.type() == RemoteValue::Type::String) roles.push_back(item.asString());
    return roles;
}

void LobbyMediator::onAdminRoles(const RemoteValue& answer) {
    // An absent answer is dropped without a log and leaves the roles held so far untouched,
    // whereas an empty list replaces them and shows 0.
    if (answer.isNone()) return;
    auto roles = readRoles(answer);
    if (!roles) {
        DebugMediator::error("LobbyMediator: the staff role answer is no list: " + answer.debugText());
        return;
    }
    // The roles only shape the screens for this run; the server checks every staff call itself.
    sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(std::to_string(roles->size())));
    if (auto* player = PlayerProxy::proxy()) player->setAdminRole(*roles);
}

}  // namespace billiard
