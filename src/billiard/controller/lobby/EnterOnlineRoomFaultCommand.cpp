#include "billiard/controller/lobby/EnterOnlineRoomFaultCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/TopTipsVo.h"

namespace billiard {

void EnterOnlineRoomFaultCommand::execute(const platform::mvc::Notification&) {
    // The notice lives in its own layer, so the return to the lobby that follows keeps it.
    sendNotification(VarevedGameFacade::SHOW_TOP_TIPS, TopTipsVo(S::serverFailTips()));
}

}  // namespace billiard
