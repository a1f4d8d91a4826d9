#pragma once

#include "billiard/model/IIapProxy.h"

namespace billiard {

// Holds the purchase service of the running edition, so callers never name its class.
class MobileProxys {
  public:
    // None until a purchase service set itself.
    static IIapProxy* iapProxy();
    static void setIapProxy(IIapProxy* value);
    // Forgets value if it is the one held (a purchase service going away).
    static void clearIapProxy(const IIapProxy* value);
};

}  // namespace billiard
