/*
 * Passes the player's wish to end the match to the match connection, and does nothing when there
 * is none.
 */
#include "billiard/controller/lobby/OnlineRoomCloseAtLeaveOneCommand.h"

#include "billiard/model/ISocketProxy.h"

namespace billiard {

void OnlineRoomCloseAtLeaveOneCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    if (auto* socket = ISocketProxy::proxy()) socket->sendCloseOnlineGameAtLeaveOne();
}

}  // namespace billiard
