#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The store purchase service of the editions other than iOS, found by its qualified name at
// application ready. Purchases are not built yet: no purchase can start.
class GooglePlayIabProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "GooglePlayIabProxy";
    GooglePlayIabProxy();
    ~GooglePlayIabProxy() override;
    // The one registered (the last one made and still alive), or null.
    static GooglePlayIabProxy* proxy();
};

}  // namespace billiard
