#pragma once

#include <string>
#include <utility>

#include "platform/mvc/Proxy.h"

namespace billiard {

// A store purchase service as the rest of the game sees it, whatever the store: the running
// edition registers one with MobileProxys when it is made. Whenever a purchase attempt ends it
// sends "IAP_PURCHASE_FINISH", so the shop's wait indicator goes.
class IIapProxy : public platform::mvc::Proxy {
  public:
    explicit IIapProxy(std::string name) : platform::mvc::Proxy(std::move(name)) {}
    // Starts the store purchase of that product, unless a purchase is already running (then the
    // request is ignored).
    virtual void startIapPurchase(const std::string& productId) = 0;
};

}  // namespace billiard
