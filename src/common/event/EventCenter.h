#pragma once

#include "common/event/EventDispatcher.h"

namespace common {

// The one process-wide dispatcher, for events that have no natural sender.
class EventCenter : public EventDispatcher {
  public:
    static EventCenter& eventCenter();

  private:
    EventCenter() = default;
};

}  // namespace common
