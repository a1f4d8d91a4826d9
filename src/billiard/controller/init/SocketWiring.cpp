/*
 * Fills the callback table of a SocketProxy with functions that open and close dialogs, read the
 * table's figures, set the re-entry reason and keep a cue, then gives RobotOnlineSender two sinks
 * that send through the socket. The functions capture nothing and look up the dialog, mediator or
 * proxy they need when they run, so wiring can happen before those objects exist. The socket
 * passed in receives only the views; the sinks find their connection through SocketProxy::proxy().
 */
#include "billiard/controller/init/SocketWiring.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/robot/RobotOnlineSender.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/lobby/ReEnterOnlineRoomCommand.h"
#include "billiard/controller/socket/TableFigures.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}  // namespace

void SocketWiring::connect(SocketProxy& socket) {
    SocketProxy::Views v;
    v.showWaiting = [](const std::string& text) {
        DialogUtils::showSystemInfo(text, false, false, std::nullopt, true);
    };
    v.closeWaiting = [] { DialogUtils::unShowSystemInfo(); };
    v.showOpponentLeft = [] {
        DialogUtils::showSystemInfo(S::sysDialogTipsOnlyOne(), true, true, std::nullopt, false, S::btWait(),
                                    S::btEnd(), NoteVo(F::ONLINE_ROOM_CLOSE_AT_LEAVE_ONE), true, true, -1);
    };
    // The first six characters of the full name choose the enter data: "ABCDEF12" is cut to
    // "ABCDEF". A missing name or one of five characters or fewer falls back to the current game's
    // data, and with no game either, only an error is logged.
    v.showReSyncStartGame = [](const std::optional<std::string>& fullname) {
        if (fullname && fullname->size() >= 6) {
            DialogUtils::showStartGame(GameStartUtils::genEnterGameVoByRoomType(fullname->substr(0, 6)),
                                       true);
        } else if (auto* game = NormalGameDataProxy::proxy()) {
            DialogUtils::showStartGame(game->currEnterGameVo(), true);
        } else {
            ModelLog::error("SocketWiring: no room for the re-sync start-game dialog");
        }
    };
    v.tableFigures = [] {
        auto table = F::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME);
        return TableFigures::text(table.get(), platform::MainLoop::instance().nowMs());
    };
    v.setReEnterReason = [](const std::string& reason, bool showStartGameDialog) {
        ReEnterOnlineRoomCommand::reason().reEnterExistType = reason;
        ReEnterOnlineRoomCommand::reason().showStartGameDialog = showStartGameDialog;
    };
    v.keepOpponentCue = [](const CueShopItemVo& cue) {
        // Without a cue proxy the cue is dropped.
        if (auto* c = CueDatasProxy::proxy()) c->addCueShopItemVoAtSocket(cue);
    };
    socket.setViews(std::move(v));

    // Each sink asks for the proxy when it fires, not here, so a delayed shot that finds no proxy
    // sends nothing.
    RobotOnlineSender::setSinks(
        [](const ServerHittingBallVo& vo) {
            if (auto* s = SocketProxy::proxy()) s->sendHitBallWithComputer(vo);
        },
        [](const std::string& userId, int type) {
            if (auto* s = SocketProxy::proxy()) s->sendUseAimTool(userId, type);
        });
}

}  // namespace billiard
