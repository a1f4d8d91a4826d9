/*
 * Gets an online room from the lobby server and connects to it, or answers yes to a replay when
 * the open connection already belongs to an online vs-friend room. execute checks the price,
 * stores its request in the socket proxy and starts the remote call. onCreateResult later compares
 * that stored pointer with its own to see whether the request is still the pending one. Storing
 * must therefore come before the call.
 */
#include "billiard/controller/vsfriend/CreateVsFriendRoomCommand.h"

#include <cstdlib>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

// The remote callbacks hold no pointer to the command, so they notify through the facade.
void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

// Nine digits at most keep the result within int32_t (999999999). A sign, a blank or an empty
// string gives no value, while leading zeros pass: "007" is 7.
std::optional<int32_t> whole(const std::string& s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return static_cast<int32_t>(std::atol(s.c_str()));
}

void onCreateResult(const VsFriendStartVoPtr& request, const RemoteValue& v) {
    auto answer = LobbyAnswers::serverEnterGameVo(v);
    if (answer && !answer->serverAddr.empty() && !answer->entryCode.empty()) {
        if (!LobbyAnswers::isEntryCode(answer->entryCode)) {
            ModelLog::error("CreateVsFriendRoomCommand: entry code not of six digits: '" + answer->entryCode +
                            "'");
            send(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM);
            return;
        }
        auto* socket = ISocketProxy::proxy();
        auto* player = PlayerProxy::proxy();
        // Compares pointers, not contents: a later request with equal fields is another object, so
        // the answer to the earlier one ends here without connecting.
        if (!socket || socket->createVfRoomVo() != request) {
            ModelLog::error(
                "CreateVsFriendRoomCommand onCreateResult SocketProxy.proxy.createVfRoomVo != _vo");
            // The server took the price of a paid room all the same: its own record tells.
            if (request->useDiamonds) send(F::GET_SELF);
            return;
        }
        if (request->useDiamonds && player) player->setDiamonds(player->getDiamonds() - request->payDiamonds);
        socket->connect(answer);
        return;
    }
    // Without a room, the entry code may carry a creation limit instead, such as "3,24". A
    // readable one opens its own dialog in place of the failure notification.
    if (answer && answer->entryCode.find(',') != std::string::npos && answer->entryCode.find(',') > 0) {
        if (CreateVsFriendRoomCommand::outOfCreations(answer->entryCode)) {
            DialogUtils::showOutOfTimesCreateRoom(answer->entryCode);
            return;
        }
        ModelLog::error("CreateVsFriendRoomCommand: unreadable creation limit: '" + answer->entryCode + "'");
    } else if (!answer && !v.isNone()) {
        ModelLog::error("CreateVsFriendRoomCommand: not a room answer: " + remoteValueText(v));
    }
    send(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM);
}

}  // namespace

// "3,24" gives {3, 24}. ",24", "3," and "3,0" give none, and so does "1,2,3", because its second
// part "2,3" is not all digits.
std::optional<std::pair<int32_t, int32_t>> CreateVsFriendRoomCommand::outOfCreations(
    const std::string& code) {
    const size_t comma = code.find(',');
    if (comma == std::string::npos || comma == 0) return std::nullopt;
    auto c = whole(code.substr(0, comma));
    auto p = whole(code.substr(comma + 1));
    if (!c || !p || *p <= 0) return std::nullopt;
    return std::make_pair(*c, *p);
}

void CreateVsFriendRoomCommand::execute(const platform::mvc::Notification& note) {
    // Both body forms are copied into a new object, so clearing the code leaves the sender's data
    // alone and the pointer identifies this one run.
    auto request = std::make_shared<VsFriendStartVo>();
    if (auto* v = note.bodyAs<VsFriendStartVo>())
        *request = *v;
    else if (auto* p = note.bodyAs<VsFriendStartVoPtr>(); p && *p)
        *request = **p;
    request->entryCode.clear();
    auto* player = PlayerProxy::proxy();
    // A balance equal to the price is enough. A paid request without a player proxy counts as
    // unaffordable.
    if (request->useDiamonds && (!player || player->getDiamonds() < request->payDiamonds)) {
        sendNotification(F::QUIT_VS_FRIEND_ROOM, TopTipsVo(S::outOfDiamonds()));
        return;
    }
    auto* socket = ISocketProxy::proxy();
    if (!socket) {
        ModelLog::error("CreateVsFriendRoomCommand: no match connection");
        sendNotification(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM);
        return;
    }
    socket->setVsFriendStartVo(request);
    socket->startConnForceReleaseTimer();
    if (socket->connected() && socket->fullname() &&
        RoomsConfigProxy::isOnlineVsFriendRoom(*socket->fullname())) {
        // The creator plays again in the room of the finished game.
        socket->sendGameOverReply(true);
        return;
    }
    if (socket->connected()) socket->disconnect();
    socket->setCreateVfRoomVo(request);
    // The captured pointer keeps the request alive until the answer, so no newer request can share
    // its address and pass the comparison.
    Remoting::createVsFriendRoom1701(
        request->useDiamonds, [request](const RemoteValue& v) { onCreateResult(request, v); },
        [](const RemotingFaultValue& f) {
            // -2: the session is being renewed; the dialog creates again after the log-in.
            if (f.isSessionRenewal()) return;
            ModelLog::error("CreateVsFriendRoomCommand: creation failed: " + f.text());
            send(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM);
        });
}

}  // namespace billiard
