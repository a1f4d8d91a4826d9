#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"
#include "server/lobby/SyncApplier.h"

namespace server {

// loginRemoting: the device, social and web log-ins, the log-out back to the device's guest
// account, and the reports that may come before any log-in.
class LoginCalls {
  public:
    static void registerAll(CallTable& table, LobbyContext& ctx, SyncApplier& sync);
};

}  // namespace server
