#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The recorder of the current online match. Online matches are not built yet: nothing is recorded.
class ReviewSaveProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ReviewSaveProxy";
    ReviewSaveProxy();
    ~ReviewSaveProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewSaveProxy* proxy();
};

}  // namespace billiard
