/*
 * Asks the lobby server for the wall's reward, lets WallAward judge the answer, then raises the
 * local diamond balance and shows the amount in a top tip.
 */
#include "billiard/controller/other/TrialpayCollectCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/WallAward.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

void TrialpayCollectCommand::execute(const platform::mvc::Notification&) {
    Remoting::collectTrialpayReward(
        [](const RemoteValue& v) {
            auto awards = WallAward::credit(v, "collectTrialpayReward");
            PlayerProxy* p = PlayerProxy::proxy();
            // An answer that grants nothing ends here without a notice, as does one arriving when
            // there is no player model.
            if (!awards || !p) return;
            // The answer is the amount granted, not the new balance, so it is added: 120 held and
            // 30 awarded give 150.
            p->setDiamonds(p->getDiamonds() + *awards);
            VarevedGameFacade::getInstance().sendNotification(
                VarevedGameFacade::SHOW_TOP_TIPS,
                TopTipsVo(S::fillText("gotDiamondsByOfferWall", S::gotDiamondsByOfferWall(),
                                      {{"{val}", std::to_string(*awards)}})));
        },
        // Silent: the next shop load or wall close asks again.
        [](const RemotingFaultValue& f) { DebugMediator::info("TrialpayCollectCommand " + f.text()); });
}

}  // namespace billiard
