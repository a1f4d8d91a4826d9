/*
 * Asks the lobby server for the offer wall's diamonds, adds what WallAward::credit reads from the
 * answer to the player's diamonds, and shows a tip with the amount. A failed call is only logged.
 */
#include "billiard/controller/other/GetOfferWallAwardCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/WallAward.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

void GetOfferWallAwardCommand::execute(const platform::mvc::Notification&) {
    Remoting::getOfferWallDiamonds(
        [](const RemoteValue& v) {
            auto awards = WallAward::credit(v, "getOfferWallDiamonds");
            PlayerProxy* p = PlayerProxy::proxy();
            // Without an amount or a player proxy the balance stays as it is and no tip appears,
            // so the tip is shown only after diamonds were added.
            if (!awards || !p) return;
            p->changeDiamonds(*awards);
            VarevedGameFacade::getInstance().sendNotification(
                VarevedGameFacade::SHOW_TOP_TIPS,
                TopTipsVo(S::fillText("adsGotFlurryDiamondAward", S::adsGotFlurryDiamondAward(),
                                      {{"{val}", std::to_string(*awards)}})));
        },
        [](const RemotingFaultValue& f) { DebugMediator::error("GetOfferWallAwardCommand " + f.text()); });
}

}  // namespace billiard
