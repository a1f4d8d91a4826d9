/*
 * Sends an exit message over an open connection, or calls disconnect() when it is not up. The
 * return to the lobby follows in either case, even without a socket proxy, and after the tips if
 * there are any.
 */
#include "billiard/controller/vsfriend/QuitVsFriendRoomCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/game/TopTipsVo.h"

namespace billiard {

void QuitVsFriendRoomCommand::execute(const platform::mvc::Notification& note) {
    using F = VarevedGameFacade;
    if (auto* socket = ISocketProxy::proxy()) {
        if (socket->connected())
            socket->sendExitWaitRoom();
        else
            socket->disconnect();
    }
    const auto* tips = note.bodyAs<TopTipsVo>();
    if (tips) sendNotification(F::SHOW_TOP_TIPS, *tips);
    sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, tips ? std::any(*tips) : std::any());
}

}  // namespace billiard
