#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"
#include "server/lobby/SyncApplier.h"

namespace server {

// shopRomting: the shop load, cues and their repair; the payment calls are refused until their
// receipts and payments can be verified.
class ShopCalls {
  public:
    static void registerAll(CallTable& table, LobbyContext& ctx, SyncApplier& sync);
};

}  // namespace server
