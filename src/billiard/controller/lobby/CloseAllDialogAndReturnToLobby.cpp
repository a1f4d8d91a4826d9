#include "billiard/controller/lobby/CloseAllDialogAndReturnToLobby.h"

#include <string>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/view/MainMediator.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

void CloseAllDialogAndReturnToLobby::execute(const platform::mvc::Notification& note) {
    bool leftOnlineGame = false;
    if (auto* game = AbstractGameDataProxy::proxy()) {
        leftOnlineGame = !game->isLocalGame();
        sendNotification(F::GAME_OVER);
        AbstractGameDataProxy::clearGameData();
    }
    sendNotification(F::KEEP_DEVICE_WAKE_UP, false);
    if (auto* socket = ISocketProxy::proxy()) {
        socket->clearCurrEnterRoomType();
        socket->clearCreateVfRoomVo();
        socket->clearJoinVfRoomVo();
        socket->disconnect();
        socket->clearSocketEnterRoomDatas();
    }
    sendNotification(F::UNSHOW_ALL_DIALOG);
    if (MainMediator::inGameScene() || MainMediator::inLoadingScene())
        sendNotification(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
    if (auto* tips = note.bodyAs<TopTipsVo>()) sendNotification(F::SHOW_TOP_TIPS, *tips);
    // The match server books an online room's result with the lobby server, also one this client
    // never heard of (a forfeit after a lost connection): the coins shown follow the booked record.
    auto* config = ConfigProxy::proxy();
    if (leftOnlineGame && config && config->isLogin()) sendNotification(F::GET_SELF);
}

}  // namespace billiard
