#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The game model of trick play, editor tests and trick solution replays. Trick shots are not built
// yet: the proxy holds nothing and no trick game ever runs.
class TrickShotGameDataProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TrickShotGameDataProxy";
    TrickShotGameDataProxy();
    ~TrickShotGameDataProxy() override;
    // The one registered (the last one made and still alive), or null.
    static TrickShotGameDataProxy* proxy();
};

}  // namespace billiard
