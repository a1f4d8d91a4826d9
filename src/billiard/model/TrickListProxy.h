#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The trick lists and the player's trick state. Trick shots are not built yet: nothing is cached.
class TrickListProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TrickListProxy";
    TrickListProxy();
    ~TrickListProxy() override;
    // The one registered (the last one made and still alive), or null.
    static TrickListProxy* proxy();
};

}  // namespace billiard
