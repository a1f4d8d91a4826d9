/*
 * Takes a room choice through its checks to a local game or an online room request. The body is
 * first made into one EnterGameVo; then the room, the hearts and the coins are checked in that
 * order, and a failed check ends the command before the start dialog opens. A local start runs
 * later on the main loop's timer with its own copy of the request, and builds the game model
 * before it spends the heart. An online entry goes on as ENTER_ONLINE_ROOM once the player is
 * logged in. A re-rack goes the same way but skips the heart check, the coin check and the
 * spending.
 */
#include "billiard/controller/lobby/EnterGameByTypeCommand.h"

#include <exception>
#include <stdexcept>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/client/RoomVo.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/StringUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

// Nothing was spent: the player is back in the lobby and told the game did not start.
void notStarted(const std::string& why) {
    ModelLog::error("EnterGameByTypeCommand: the game did not start: " + why);
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, TopTipsVo(S::loadFailTips()));
}

// The loaded time-mode configuration decides when there is one; the room catalogue's own test is
// only the fallback.
bool isTimeModeRoom(const std::string& roomType) {
    auto* tm = TimeModeConfigProxy::proxy();
    return tm ? tm->roomType() == roomType : RoomsConfigProxy::isTimeModeRoom(roomType);
}

// The heart of a local game and its play record, once its start goes ahead.
void spend(const EnterGameVo& vo) {
    auto* player = PlayerProxy::proxy();
    auto* rooms = RoomsConfigProxy::proxy();
    // Without a player or a catalogue neither part happens, so a heart is not taken without its
    // play record being added.
    if (!player || !rooms) return;
    const std::string roomType = vo.roomTypeStr();
    player->subHeartAtLocal(1, "EnterGameByTypeCommand");
    auto record = std::make_shared<SyncDatasVo>();
    record->initHash();
    record->dataType = rooms->getSyncTypeByRoomType(roomType);
    record->roomType = roomType;
    player->addSyncDatas({record});
}

// Runs from the timer after execute has returned, so it works on its own copy of the request.
// Everything that may fail sits in the try block, ahead of the spending.
void startLocal8Ball(EnterGameVo vo, bool reRack, bool multiple) {
    try {
        auto* rooms = RoomsConfigProxy::proxy();
        if (!rooms) throw std::runtime_error("no room catalogue");
        NormalGameDataProxy::clearGameData();
        NormalGameDataProxy::initGameData(vo);
        auto* game = NormalGameDataProxy::proxy();
        if (!game) throw std::runtime_error("no 8-ball game model");
        // The computer's strength belongs to the room, so it is set on the new model before the
        // table starts.
        game->setRobotLevel(rooms->getLocalRobotType(vo.roomTypeStr()));
    } catch (const std::exception& e) {
        // Drops a half-built model first, so that the return to the lobby does not start with one
        // left behind.
        NormalGameDataProxy::clearGameData();
        notStarted(vo.toString() + " " + e.what());
        return;
    }
    // Reached only when the model stands. A re-rack was paid for by the game it replaces and adds
    // no second play record.
    if (!reRack) spend(vo);
    // A multiple-mode room starts from its start dialog's button.
    GameStartUtils::startNormalGame(std::nullopt, true, !multiple);
}

// Follows the same order as the 8-ball start: model first, then the heart, then the table. There
// is no start dialog to wait for, so the game starts at once.
void startTimeMode(EnterGameVo vo, bool reRack) {
    try {
        TimeModeGameDataProxy::initGameData(vo);
        if (!TimeModeGameDataProxy::proxy()) throw std::runtime_error("no time-mode game model");
    } catch (const std::exception& e) {
        AbstractGameDataProxy::clearGameData();
        notStarted(vo.toString() + " " + e.what());
        return;
    }
    if (!reRack) spend(vo);
    GameStartUtils::startTimeModeGame(std::nullopt, true);
}

}  // namespace

// Tries the four body forms in turn: each record by value or by shared pointer. A null pointer
// counts as no request. For a RoomVo the game type is the first two characters of the room type,
// so "102003" gives gameType 10 and roomType 102003.
std::optional<EnterGameVo> EnterGameByTypeCommand::requestOf(const std::any& body) {
    if (auto* vo = std::any_cast<EnterGameVo>(&body)) return *vo;
    if (auto* p = std::any_cast<EnterGameVoPtr>(&body); p && *p) return **p;
    // The pointer form of any_cast gives null for another type instead of throwing, which lets the
    // forms be tried one after another.
    const RoomVo* room = std::any_cast<RoomVo>(&body);
    if (auto* p = std::any_cast<RoomVoPtr>(&body); p && *p) room = p->get();
    if (!room) return std::nullopt;
    EnterGameVo vo;
    vo.isLocalGame = room->isLocal;
    vo.gameType = ConfigXml::toInt(room->roomType.substr(0, 2));
    vo.roomType = static_cast<std::uint32_t>(ConfigXml::toInt(room->roomType));
    vo.betCoin = room->bet;
    return vo;
}

void EnterGameByTypeCommand::execute(const platform::mvc::Notification& note) {
    std::optional<EnterGameVo> request = requestOf(note.body());
    if (!request) return;
    EnterGameVo vo = *request;
    const std::string roomType = vo.roomTypeStr();
    auto* rooms = RoomsConfigProxy::proxy();
    RoomVoPtr room;
    // The record is looked up only for a type that one of the lists holds. A missing catalogue
    // leaves room null as well, and both cases end in the notice below.
    if (rooms && (rooms->isOnlineRoom(roomType) || rooms->isLocalRoomByRoomType(roomType)))
        room = rooms->getRoomVoByRoomType(roomType);
    if (!room) {
        notStarted("room " + roomType + " is in no room list");
        return;
    }
    const bool local = vo.isLocalGame;
    // Kept apart from vo because the flag in vo is cleared before vo is copied for the dialog and
    // the timer.
    const bool reRack = vo.isResetGame;
    if (local && !reRack) {
        auto* player = PlayerProxy::proxy();
        // A player who is not loaded yet counts as having 0 hearts, so a local game is refused
        // rather than started unpaid.
        const int hearts = player && player->self() ? player->self()->heart : 0;
        if (hearts <= 0) {
            send(F::SHOW_TOP_TIPS,
                 TopTipsVo(common::StringUtils::replaceAll(S::heartLowTips(), "{val}", S::heartName())));
            return;
        }
    }
    // Applies to local and online rooms alike. A re-rack short-circuits the call, so the coins are
    // not checked a second time.
    if (!reRack && !GameStartUtils::checkHasEnoughCoins(roomType, "Enter" + roomType)) return;

    send(F::TRACKER_ACTION, GAActionVo{"", "enterRoom", roomType, vo.betCoin});
    auto* player = PlayerProxy::proxy();
    // The computer opponent takes the room's minimum experience, which fits it to the room
    // entered.
    if (local && player && player->computer()) player->computer()->exp = room->minExp;
    const bool timeMode = isTimeModeRoom(roomType);
    // Only the presence of a multiple-mode record matters here. It tells both the dialog and the
    // delayed start that the player's button begins the game.
    const bool multiple = MatchServices::current().multipleConfigByRoomType(roomType).has_value();
    // The re-rack is consumed here: the new game is an ordinary one.
    vo.isResetGame = false;
    if (!timeMode) DialogUtils::showStartGame(vo, false, multiple);

    auto& timers = platform::MainLoop::instance().timers();
    if (local && timeMode) {
        // The lambda captures by value: the locals of execute are gone when the timer fires.
        timers.setTimeout(START_DELAY_MS, [vo, reRack] { startTimeMode(vo, reRack); });
    } else if (local) {
        if (player) player->setOpponent(player->computer());
        timers.setTimeout(START_DELAY_MS, [vo, reRack, multiple] { startLocal8Ball(vo, reRack, multiple); });
    } else {
        // No heart is spent for an online room. Without a log-in the room request is not sent from
        // here.
        auto* config = ConfigProxy::proxy();
        if (config && config->isLogin())
            send(F::ENTER_ONLINE_ROOM, roomType);
        else if (CC::IS_MOBILE_VER())
            send(F::MOBILE_LOGIN);
        // The PC edition's start dialog waits for the host page's log-in.
    }
}

}  // namespace billiard
