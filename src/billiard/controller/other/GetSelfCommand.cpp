/*
 * Fetches the player's own record and installs it in the PlayerProxy; an answer that yields no
 * record leaves the current one.
 */
#include "billiard/controller/other/GetSelfCommand.h"

#include "billiard/amf/Remoting.h"
#include "billiard/model/player/PlayerProxy.h"

namespace billiard {

void GetSelfCommand::execute(const platform::mvc::Notification&) {
    Remoting::getSelf([](const RemoteValue& v) {
        PlayerProxy* p = PlayerProxy::proxy();
        if (auto u = UserInfoVo::fromAmf(v); u && p) p->setSelf(u);
    });
}

}  // namespace billiard
