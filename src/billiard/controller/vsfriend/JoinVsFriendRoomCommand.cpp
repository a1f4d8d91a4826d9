/*
 * Gets a friend's room from the lobby server by its code, or answers yes to a replay on a
 * connection already in an online vs-friend room. The request is stored in the socket proxy before
 * the remote call, and the answer counts only while that same object is still stored there. The
 * connection is not opened here: an accepted answer travels on in a notification.
 */
#include "billiard/controller/vsfriend/JoinVsFriendRoomCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/client/VsFriendStartVo.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

}  // namespace

void JoinVsFriendRoomCommand::execute(const platform::mvc::Notification& note) {
    auto request = std::make_shared<VsFriendStartVo>();
    if (auto* v = note.bodyAs<VsFriendStartVo>())
        *request = *v;
    else if (auto* p = note.bodyAs<VsFriendStartVoPtr>(); p && *p)
        *request = **p;
    auto* socket = ISocketProxy::proxy();
    if (!socket) {
        ModelLog::error("JoinVsFriendRoomCommand: no match connection");
        sendNotification(F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM);
        return;
    }
    // Stored ahead of the replay test, so a replay updates it too. A replay also returns before
    // the code is checked and needs no valid one.
    socket->setVsFriendStartVo(request);
    if (socket->connected() && socket->fullname() &&
        RoomsConfigProxy::isOnlineVsFriendRoom(*socket->fullname())) {
        socket->sendGameOverReply(true);
        return;
    }
    // Checked before the disconnect below, so a mistyped code leaves an open connection as it was.
    if (!LobbyAnswers::isEntryCode(request->entryCode)) {
        ModelLog::error("JoinVsFriendRoomCommand: entry code not of six digits: '" + request->entryCode +
                        "'");
        sendNotification(F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM);
        return;
    }
    if (socket->connected()) socket->disconnect();
    socket->setJoinVfRoomVo(request);
    Remoting::joinVsFriendRoom1701(
        request->entryCode,
        [request](const RemoteValue& v) {
            auto answer = LobbyAnswers::serverEnterGameVo(v);
            if (!answer || answer->serverAddr.empty()) {
                if (!answer && !v.isNone())
                    ModelLog::error("JoinVsFriendRoomCommand: not a room answer: " + remoteValueText(v));
                send(F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM);
                return;
            }
            auto* s = ISocketProxy::proxy();
            // The answer to a replaced request is logged and dropped without a failure
            // notification.
            if (!s || s->joinVfRoomVo() != request) {
                ModelLog::error("JoinVsFriendRoomCommand onJoinResult SocketProxy.proxy.joinVfRoomVo != _vo");
                return;
            }
            // The timer starts once the answer is accepted, not while the lobby server is still
            // being asked.
            s->startConnForceReleaseTimer();
            send(F::START_GAME_JOIN_VS_FRIEND_ROOM, answer);
        },
        [](const RemotingFaultValue& f) {
            ModelLog::error("JoinVsFriendRoomCommand: join failed: " + f.text());
            send(F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM);
        });
}

}  // namespace billiard
