/*
 * Spreads an accepted log-in answer over the proxies and then decides where the player goes next.
 * The settings and the player's record are stored first, then the logged-in flag is set and
 * announced, and only then does moveOn pick a destination from the same answer. Answers without a
 * user are dropped at the start, so the later steps can rely on userinfoVo.
 */
#include "billiard/controller/login/LoginVoSuccessCommand.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/configs/CC.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/controller/lobby/ReEnterOnlineRoomCommand.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/NotYetAvailable.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/TimerUtils.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

void LoginVoSuccessCommand::execute(const platform::mvc::Notification& note) {
    std::shared_ptr<LoginVo> vo;
    // The body may be a shared pointer, as MobileLoginCommand sends it, or a plain LoginVo, which
    // is copied.
    if (auto* p = note.bodyAs<std::shared_ptr<LoginVo>>()) vo = *p;
    if (auto* v = note.bodyAs<LoginVo>()) vo = std::make_shared<LoginVo>(*v);
    if (!vo || !vo->userinfoVo) return;
    auto* config = ConfigProxy::proxy();
    auto* player = PlayerProxy::proxy();
    auto* rooms = RoomsConfigProxy::proxy();
    if (rooms) rooms->setRoomConfigFromServer(vo->roomConfigs);
    if (config) config->setOtherConfigsFromLoginVo(vo->otherConfigs);
    RemotingClient::setUseHttpsAll(vo->useHttpsAll);
    if (player) {
        player->setDailyAwardInfo(vo->userinfoVo->collectDailyAt.value_or(0), vo->serverNow.value_or(0),
                                  vo->loginAwardBetween);
        // postIds names the records the log-in call carried, so the player can drop exactly those
        // from the store.
        player->updateSelfAndClearPostedSyncDatas(vo->userinfoVo, vo->syncDatas, vo->postIds);
    }
    if (rooms) {
        if (vo->trickRoomInfoVo) rooms->setTrickRoomInfoVo(*vo->trickRoomInfoVo);
        rooms->setIsSupportOnlineRooms(vo->supportOnlineRooms);
    }
    // A saved local game holds aim tools it used that the server has not heard of yet. While a
    // game is being played, setting the player has already taken that same game's tools off.
    const bool gameInProgress = MainMediator::inGameScene() && AbstractGameDataProxy::proxy();
    if (CC::IS_MOBILE_VER() && config && player && !gameInProgress) {
        if (auto saved = config->getLocalGameData()) {
            const RemoteValue* used = remoteMember(*saved, "useAimTools");
            auto items = used ? remoteListItems(*used) : std::vector<RemoteValue>{};
            // A saved list with fewer than three entries is ignored as a whole.
            if (items.size() >= 3) {
                std::vector<int32_t> tools = vo->userinfoVo->aimTools;
                // Forces exactly three counts, padding a shorter list with zeros, so the loop
                // below stays in range. With {5, 2, 4} from the server and {1, 0, 3} used, the
                // player gets {4, 2, 1}.
                tools.resize(3, 0);
                for (size_t i = 0; i < 3; ++i)
                    if (items[i].isNumber()) tools[i] -= static_cast<int32_t>(items[i].toNumber());
                player->setAimTools(tools);
            }
        }
    }
    // Set before LOGIN_SUCCESS goes out, so that its receivers already find the player logged in.
    if (config) config->setIsLogin(true);
    sendNotification(F::LOGIN_SUCCESS);

    // Runs before checkMerge because it may send UNSHOW_ALL_DIALOG, which could close a merge
    // offer that was opened earlier.
    moveOn(*vo);
    if (CC::IS_PC_VER()) facade()->removeCommand(F::CANVAS_WEB_LOGIN);
    if (player) {
        player->checkMerge(true);
        player->syncBuddys();
    }
}

// The first destination that applies wins: the friend room, the unfinished match, the requested
// room, and last a scene.
void LoginVoSuccessCommand::moveOn(const LoginVo& vo) {
    const auto& u = *vo.userinfoVo;
    if (vo.enterGameVo) {
        sendNotification(F::START_GAME_JOIN_VS_FRIEND_ROOM, vo.enterGameVo);
        return;
    }
    // All three values must be filled for a match to count as unfinished, though just fullname
    // travels in the notification.
    if (!u.dest.empty() && !u.messageEp.empty() && !u.fullname.empty()) {
        // The reason is shared state beside the notification, so it has to be filled in before the
        // send.
        ReEnterOnlineRoomCommand::reason().showStartGameDialog = true;
        ReEnterOnlineRoomCommand::reason().reEnterExistType = "1";
        sendNotification(F::RE_ENTER_ONLINE_ROOM, u.fullname);
        return;
    }
    // The pointer form of any_cast gives null when no request was stored. A phone log-in without a
    // request then stops here and leaves dialogs and scene as they are.
    const auto* request = std::any_cast<ClinetLoginVo>(&vo.clientLoginVo);
    if (!request && !CC::IS_PC_VER()) return;
    sendNotification(F::UNSHOW_ALL_DIALOG);
    if (request && request->data) {
        RoomVoPtr room = request->data;
        // The lambda holds the room by value and goes through the facade, as neither this command
        // nor the answer need exist when the delay ends.
        common::TimerUtils::delay(ENTER_ROOM_DELAY_MS, [room] {
            VarevedGameFacade::getInstance().sendNotification(F::ENTER_GAME_BY_TYPE, room);
        });
        return;
    }
    // Past the loading scene the player already has a place, and a log-in must not pull them out
    // of it.
    if (!MainMediator::inLoadingScene()) return;
    // A review takes precedence over a trick id when both are present.
    if (vo.reviewId > 0) {
        sendNotification(F::REVIEW_START_WATCH_GAME_REVIEW, std::to_string(vo.reviewId));
    } else if (CC::IS_PC_VER()) {
        sendNotification(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
        // An id that is no trick id (-1) opens the detail too, which shows the wrong-id notice.
        if (vo.trickinfoId != 0)
            DialogUtils::showPlayTrick(std::any(), vo.trickinfoId > 0 ? vo.trickinfoId : 0);
    } else {
        sendNotification(F::CHECK_LOCAL_GAME_DATA, static_cast<int>(vo.trickinfoId));
    }
}

}  // namespace billiard
