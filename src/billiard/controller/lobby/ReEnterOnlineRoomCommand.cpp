/*
 * Brings the player back into an unfinished match. A given match name leads to the lobby server
 * for a new token; without one, an open connection is synchronised, a recent token is used to
 * reconnect, or the lobby server is asked as the last choice. The request comes from the name or
 * from the current 8-ball game, and an exception on the way disconnects and returns to the lobby.
 * The shared reason is only read here, so it must be set before the notification is sent.
 */
#include "billiard/controller/lobby/ReEnterOnlineRoomCommand.h"

#include <optional>
#include <stdexcept>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

void fail() {
    send(F::ENTER_ONLINE_ROOM_FAULT);
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

// A new token for the unfinished room. The request's room type marks it pending, so an answer that
// comes after the player left (which clears the marks) opens nothing.
void returnRoom(const std::optional<std::string>& name, const std::string& roomType) {
    // The caller has already checked that the proxy exists. The mark is the one
    // EnterOnlineRoomCommand uses, so a newer request for another room also makes this one stale.
    ISocketProxy::proxy()->setCurrEnterRoomType(roomType);
    auto pending = [roomType] {
        auto* s = ISocketProxy::proxy();
        if (s && s->currEnterRoomType() == roomType) return true;
        ModelLog::error("ReEnterOnlineRoomCommand: room answer for a request no longer pending");
        return false;
    };
    Remoting::returnRoom1102(
        [name, pending](const RemoteValue& v) {
            if (!pending()) return;
            auto answer = LobbyAnswers::serverEnterGameVo(v);
            if (!answer) {
                fail();
                return;
            }
            // Set before connect; without a match name this passes none.
            ISocketProxy::proxy()->setFullname(name);
            ISocketProxy::proxy()->connect(answer);
        },
        [pending](const RemotingFaultValue& f) {
            if (!pending()) return;
            ModelLog::error("ReEnterOnlineRoomCommand: returnRoom1102 failed: " + f.text());
            fail();
        });
}

}  // namespace

// Returns a reference to the one kept record, so a change made through it is seen by the next
// re-entry.
ReEnterOnlineRoomCommand::Reason& ReEnterOnlineRoomCommand::reason() {
    return VarevedGameFacade::getInstance().keptPart<Reason>("ReEnterOnlineRoomCommand.reason");
}

void ReEnterOnlineRoomCommand::execute(const platform::mvc::Notification& note) {
    std::optional<std::string> name;
    if (auto* s = note.bodyAs<std::string>()) name = *s;
    auto* socket = ISocketProxy::proxy();
    try {
        if (!socket) throw std::runtime_error("no match connection");
        EnterGameVo request;
        if (name) {
            // The room type is the first six characters: "1020031234" gives "102003". A shorter
            // name cannot hold one.
            if (name->size() < 6) throw std::runtime_error("match name too short: " + *name);
            request = GameStartUtils::genEnterGameVoByRoomType(name->substr(0, 6));
        } else {
            // Without a name, the current game is the only source for the room type.
            auto* game = NormalGameDataProxy::proxy();
            if (!game) throw std::runtime_error("no match name and no 8-ball game current");
            request = game->currEnterGameVo();
        }
        // Stops the table's simulation and any staged shot; the game model stays.
        send(F::GAME_OVER);
        // The flag is not reset after use, so whoever raises a re-entry has to set it each time.
        if (reason().showStartGameDialog) {
            DialogUtils::showStartGame(request, true);
            send(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG, name ? std::any(*name) : std::any());
        }
        // The watchdog runs before the request goes out, so a request that fails at once and
        // returns to the lobby leaves none behind.
        const bool open = socket->connected();
        socket->startConnForceReleaseTimer(open);
        if (name) {
            send(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
            returnRoom(name, request.roomTypeStr());
        } else if (open) {
            // The connection still stands, so no token is needed; the reason text goes along with
            // the request.
            socket->sendSyncExistRoom(reason().reEnterExistType);
        } else if (platform::MainLoop::instance().nowMs() - socket->lastConnectTimer() <
                       RECONNECT_TOKEN_WINDOW_MS &&
                   socket->enterRoomToken()) {
            // The window of 1700000 ms is 28 minutes 20 seconds. A token whose last connect time
            // lies 1600000 ms back is used; at exactly 1700000 ms, or without a token, the lobby
            // server is asked.
            socket->reconnect();
        } else {
            returnRoom(std::nullopt, request.roomTypeStr());
        }
    } catch (const std::exception& e) {
        ModelLog::error(std::string(" ReEnterOnlineRoomCommand ") + e.what());
        // The missing connection may itself be what threw, hence the null test.
        if (socket) socket->disconnect();
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    }
}

}  // namespace billiard
