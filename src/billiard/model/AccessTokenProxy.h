#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The stored social credentials, whose presence chooses the next log-in. Social log-in is not built
// yet, so no credential is ever stored and every log-in goes by device identity.
class AccessTokenProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "AccessTokenProxy";
    AccessTokenProxy();
    ~AccessTokenProxy() override;
    // The one registered (the last one made and still alive), or null.
    static AccessTokenProxy* proxy();
    bool hasSocialCredential() const { return false; }
};

}  // namespace billiard
