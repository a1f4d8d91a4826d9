#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"
#include "server/lobby/SyncApplier.h"

namespace server {

// shopRomting: the shop load, cues and their repair; the social network's payment calls are
// refused until their payments can be verified (store receipts: ReceiptCalls).
class ShopCalls {
  public:
    static void registerAll(CallTable& table, LobbyContext& ctx, SyncApplier& sync);
};

}  // namespace server
