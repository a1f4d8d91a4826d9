#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"
#include "server/lobby/PaymentChecker.h"
#include "server/lobby/WallPayDesk.h"

namespace server {

// The PC edition's payment ("startFacebookPay", "facebookBuySuccess"), the web offer wall
// ("startTrialpay", "collectTrialpayReward") and the mobile wall's collection
// ("getOfferWallDiamonds"). Diamonds come only from the server's own records: a pack's value once
// its payment was confirmed by the payment service, and the offers the wall service reported.
class WallPayCalls {
  public:
    // payments may be null: then no payment is ever confirmed.
    static void registerAll(CallTable& table, LobbyContext& ctx, WallPayDesk& desk, PaymentChecker* payments);
};

}  // namespace server
