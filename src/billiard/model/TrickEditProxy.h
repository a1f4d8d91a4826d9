#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The trick being edited. The trick-shot editor is not built yet: the proxy holds nothing.
class TrickEditProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TrickEditProxy";
    TrickEditProxy();
    ~TrickEditProxy() override;
    // The one registered (the last one made and still alive), or null.
    static TrickEditProxy* proxy();
};

}  // namespace billiard
