#pragma once

#include <string>

#include "billiard/model/GooglePlayIabProxy.h"

namespace platform {
class StoreService;
}

namespace billiard {

// The purchase proxy's services in the running game: the store, the billing key and packs of the
// mobile configuration's iap section, the log-in flag, the diamonds and the lobby server.
class IapWiring {
  public:
    // licenseOverride: a billing key in place of the configured one (development), empty for
    // the configured key.
    static GooglePlayIabProxy::Services services(platform::StoreService* store,
                                                 const std::string& licenseOverride);
};

}  // namespace billiard
