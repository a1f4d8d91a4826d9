/*
 * Turns a room answer into a running start: hides the dialogs, looks up the configured online
 * vs-friend room, shows the start-game dialog and connects. If the room or the socket proxy is
 * missing, it returns to the lobby with a notice instead.
 */
#include "billiard/controller/vsfriend/StartGameJoinVsFriendRoomCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/client/EnterGameVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

void StartGameJoinVsFriendRoomCommand::execute(const platform::mvc::Notification& note) {
    std::shared_ptr<ServerEnterGameVo> answer;
    // The body may be a shared pointer or a plain value; a null pointer ends the command just like
    // a body of another type.
    if (auto* p = note.bodyAs<std::shared_ptr<ServerEnterGameVo>>()) answer = *p;
    if (auto* v = note.bodyAs<ServerEnterGameVo>()) answer = std::make_shared<ServerEnterGameVo>(*v);
    if (!answer) return;
    sendNotification(F::UNSHOW_ALL_DIALOG);
    auto* rooms = RoomsConfigProxy::proxy();
    RoomVoPtr room = rooms ? rooms->onlineVsFriendRoomVo() : nullptr;
    auto* socket = ISocketProxy::proxy();
    if (!room || !socket) {
        ModelLog::error("StartGameJoinVsFriendRoomCommand: no online vs-friend room or no match connection");
        sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, TopTipsVo(S::vfJoinFailTips()));
        return;
    }
    EnterGameVo vo;
    vo.isLocalGame = false;
    // The game type is the first two characters of the room type: "1203" would give 12 here and
    // 1203 below.
    vo.gameType = ConfigXml::toInt(room->roomType.substr(0, 2));
    vo.roomType = static_cast<std::uint32_t>(ConfigXml::toInt(room->roomType));
    vo.betCoin = room->bet;
    DialogUtils::showStartGame(vo);
    socket->connect(answer);
}

}  // namespace billiard
