/*
 * Turns the match server's start record into a running 8-ball game. The room and both seats are
 * checked before the current game model is cleared, and a refusal sends the player to the lobby
 * with a notice. After that the order is fixed: build the model, give it the round and any
 * progress of a running game, set the opponent, start the table, and last start the round's
 * synchronisation timer.
 */
#include "billiard/controller/lobby/StartOnlineGameCommand.h"

#include <cstdint>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void refuse(const std::string& why) {
    ModelLog::error("StartOnlineGameCommand: the game did not start: " + why);
    VarevedGameFacade::getInstance().sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY,
                                                      TopTipsVo(S::serverFailTips()));
}

}  // namespace

void StartOnlineGameCommand::execute(const platform::mvc::Notification& note) {
    std::shared_ptr<StartGameVo> start;
    // The record may come by shared pointer or by value; a null pointer is refused like a missing
    // record.
    if (auto* p = note.bodyAs<std::shared_ptr<StartGameVo>>()) start = *p;
    if (auto* v = note.bodyAs<StartGameVo>()) start = std::make_shared<StartGameVo>(*v);
    if (!start) {
        // The older one-message start body is not read by this client.
        refuse(note.bodyAs<std::vector<uint8_t>>() ? "a byte-array start body" : "no start record");
        return;
    }
    const std::string& fullname = start->fullname;
    // A name that is too short gives an empty room type, which the check below refuses.
    const std::string roomType = fullname.size() >= 6 ? fullname.substr(0, 6) : std::string();
    auto* rooms = RoomsConfigProxy::proxy();
    if (!RoomsConfigProxy::isRoomType(roomType) || !rooms) {
        refuse("match name '" + fullname + "' names no room type");
        return;
    }
    const int32_t bet = rooms->getBetByRoomType(roomType);
    RoomVoPtr room = rooms->getOnlineRoomVoByRoomType(roomType);
    // A negative bet means the catalogue has no bet for this room; zero is accepted.
    if (bet < 0 || !room) {
        refuse("room " + roomType + " of match " + fullname + " is in no online room list");
        return;
    }
    auto* player = PlayerProxy::proxy();
    const std::string selfId = player && player->self() ? player->self()->userId : std::string();
    int selfAt = -1;
    // Only the first two seats are looked at. An unknown own id matches no seat, so the start is
    // refused instead of guessing a side.
    for (size_t i = 0; i < start->users.size() && i < 2; ++i)
        if (start->users[i] && !selfId.empty() && start->users[i]->userId == selfId)
            selfAt = static_cast<int>(i);
    // The opponent is the other of the two seats: a player in seat 1 faces seat 0. A missing seat
    // gives null.
    const UserInfoVoPtr opponent =
        selfAt < 0 || start->users.size() < 2 ? nullptr : start->users[selfAt == 0 ? 1 : 0];
    if (!opponent || opponent->userId.empty() || opponent->userId == selfId) {
        refuse("match " + fullname + " does not seat this player and one other");
        return;
    }

    EnterGameVo vo;
    vo.isLocalGame = false;
    vo.gameType = ConfigXml::toInt(fullname.substr(0, 2));
    vo.roomType = static_cast<std::uint32_t>(ConfigXml::toInt(roomType));
    vo.betCoin = bet;
    vo.entryCode = start->entryCode.value_or("");
    vo.vfRequestId = start->vfRequestId.value_or("");
    // In a friend room the first seat belongs to the player who created it.
    vo.isVfCreater = RoomsConfigProxy::isOnlineVsFriendRoom(roomType) && selfAt == 0;

    NormalGameDataProxy::clearGameData();
    NormalGameDataProxy::initGameData(vo);
    auto* game = NormalGameDataProxy::proxy();
    if (!game) {
        refuse("no 8-ball game model");
        return;
    }
    // A start without a round record uses a default one, so the reads below need no null test.
    const NextRoundVo next = start->nextRoundVo ? *start->nextRoundVo : NextRoundVo{};
    game->setOnlineNextRound(next);
    game->setRobotLevel(start->robotLevel);
    const int hits = next.hittingBallCount;
    if (hits > 1) {
        // A running game: its count and, once known, who owns balls 1 to 7.
        game->setTotalHittingBallCountAsExistGame(hits);
        // The first entry is the user id of the owner of balls 1 to 7: side 0 for this player,
        // side 1 for the opponent. With no entry the sides stay open.
        if (start->ballsSide && !start->ballsSide->empty())
            game->close8Ball(0, start->ballsSide->front() == selfId ? 0 : 1);
    }
    // A robot opponent is given the room's minimum experience, as in a local game.
    if (start->robotLevel > 0) opponent->exp = room->minExp;
    // player cannot be null here, because an opponent is found only after the player's own id has
    // matched a seat.
    player->setOpponent(opponent);
    auto* socket = ISocketProxy::proxy();
    if (socket) socket->setFullname(fullname);
    GameStartUtils::startNormalGame(start->balls, true, true, hits != 1);
    // Comes after the table start, with the countdown of the round just set on the model.
    if (socket) socket->startSyncNextRoundTimer(next.countDown);
    sendNotification(F::SET_GAME_SCENE_CHAT_BT_VISIBLE, opponent->chatVer > 0);
}

}  // namespace billiard
