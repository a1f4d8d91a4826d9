/*
 * Requests the player's current record and adopts it whole through setSelf. An answer that does
 * not read as a user is ignored, and a fault is logged if a logger is set.
 */
#include "billiard/controller/other/CheckUserHeartCommand.h"

#include "billiard/amf/Remoting.h"
#include "billiard/model/player/PlayerProxy.h"

namespace billiard {

void CheckUserHeartCommand::execute(const platform::mvc::Notification&) {
    Remoting::checkUserHeart(
        [](const RemoteValue& v) {
            // Looked up when the answer arrives, not when the request is sent.
            PlayerProxy* p = PlayerProxy::proxy();
            if (auto u = UserInfoVo::fromAmf(v); u && p) p->setSelf(u);
        },
        [](const RemotingFaultValue& f) {
            PlayerProxy* p = PlayerProxy::proxy();
            if (p && p->env().logError) p->env().logError("CheckUserHeartCommand " + f.text());
        });
}

}  // namespace billiard
