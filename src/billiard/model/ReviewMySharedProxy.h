#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The player's shared reviews. Reviews are not built yet: the list is always empty.
class ReviewMySharedProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ReviewMySharedProxy";
    ReviewMySharedProxy();
    ~ReviewMySharedProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewMySharedProxy* proxy();
};

}  // namespace billiard
