#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The game model of review replays. Reviews are not built yet: no replay ever runs.
class ReviewWatchGameDataProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ReviewWatchGameDataProxy";
    ReviewWatchGameDataProxy();
    ~ReviewWatchGameDataProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewWatchGameDataProxy* proxy();
};

}  // namespace billiard
