#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"
#include "server/lobby/ReceiptDesk.h"

namespace server {

// shopRomting's store receipt check, validGooglePlayReceipt: 0 and the pack's diamonds for a good
// new receipt, -7 for an order credited before, -1 for anything else.
class ReceiptCalls {
  public:
    static void registerAll(CallTable& table, LobbyContext& ctx, ReceiptDesk& desk);
};

}  // namespace server
