#pragma once

#include "common/utils/TimerUtils.h"
#include "platform/display/DisplayContainer.h"

namespace common {

// A clip's "waitSp" child turning 3 degrees every 30 ms while the clip is visible.
class WaitMc {
  public:
    explicit WaitMc(platform::DisplayContainerPtr sprite);
    ~WaitMc();
    void setVisible(bool v);
    bool visible() const { return _sprite && _sprite->visible(); }
    bool turning() const { return _timer && TimerUtils::isLive(*_timer); }

  private:
    platform::DisplayContainerPtr _sprite;
    platform::DisplayObject* _wait = nullptr;
    TimerUtils::Handle _timer;
};

}  // namespace common
