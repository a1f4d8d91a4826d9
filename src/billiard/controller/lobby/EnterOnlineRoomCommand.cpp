/*
 * Gets the player a seat in an online room, or answers "play again" when a finished game's
 * connection is still open. The room type kept in the socket proxy marks the pending request, and
 * both callbacks compare it with their own copy before they act. A usable answer goes on to
 * connect; other outcomes raise the fault notice and then return to the lobby.
 */
#include "billiard/controller/lobby/EnterOnlineRoomCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ModelLog.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name) {
    VarevedGameFacade::getInstance().sendNotification(name);
}

void fail() {
    send(F::ENTER_ONLINE_ROOM_FAULT);
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

// If room A was requested and then room B, A's late answer finds B here and is dropped. Returning
// to the lobby clears the mark, which cancels the request in the same way.
bool stillPending(const std::string& roomType) {
    auto* socket = ISocketProxy::proxy();
    if (socket && socket->currEnterRoomType() == roomType) return true;
    ModelLog::error(
        "EnterOnlineRoomCommand onEnterRoomResult SocketProxy.proxy.currEnterRoomType != _roomType");
    return false;
}

}  // namespace

void EnterOnlineRoomCommand::execute(const platform::mvc::Notification& note) {
    const std::string* roomType = note.bodyAs<std::string>();
    auto* socket = ISocketProxy::proxy();
    if (!socket) {
        ModelLog::error("EnterOnlineRoomCommand: no match connection");
        fail();
        return;
    }
    // Started ahead of the branches, so the replay answer and the new request both run under the
    // watchdog.
    socket->startConnForceReleaseTimer();
    socket->setRoomType(roomType ? std::optional<std::string>(*roomType) : std::nullopt);
    if (socket->state() == ISocketProxy::STATE_GAME_OVER && socket->connected()) {
        // Play again in the same room: the match server answers on this connection.
        socket->sendGameOverReply(true);
        return;
    }
    if (!roomType || roomType->empty()) {
        fail();
        return;
    }
    // The callbacks outlive the notification that roomType points into, so they need a copy.
    const std::string requested = *roomType;
    // The mark must stand before the request goes out, or its answer would be taken for an
    // abandoned one.
    socket->setCurrEnterRoomType(requested);
    send(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
    Remoting::enterRoomByType1701(
        requested,
        [requested](const RemoteValue& v) {
            if (!stillPending(requested)) return;
            auto answer = LobbyAnswers::serverEnterGameVo(v);
            if (!answer) {
                // An empty answer fails without a log line; only a value of the wrong kind is
                // logged.
                if (!v.isNone())
                    ModelLog::error("EnterOnlineRoomCommand: not a room answer: " + remoteValueText(v));
                fail();
                return;
            }
            // stillPending has just found the proxy, so it is not null here.
            ISocketProxy::proxy()->connect(answer);
        },
        [requested](const RemotingFaultValue& f) {
            // A failure of an abandoned request must not end the one that replaced it.
            if (!stillPending(requested)) return;
            ModelLog::error("EnterOnlineRoomCommand: room request failed: " + f.text());
            fail();
        });
}

}  // namespace billiard
