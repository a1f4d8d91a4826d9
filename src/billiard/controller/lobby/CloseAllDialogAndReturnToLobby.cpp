#include "billiard/controller/lobby/CloseAllDialogAndReturnToLobby.h"

#include <string>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/view/MainMediator.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

void CloseAllDialogAndReturnToLobby::execute(const platform::mvc::Notification& note) {
    if (AbstractGameDataProxy::proxy()) {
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
}

}  // namespace billiard
