/*
 * Pairs an event type name with one value of any type. Listeners receive a plain Event, so they
 * must cast to BaseEvent and then any_cast to the exact type the sender stored.
 */
#pragma once

#include <any>
#include <string>
#include <utility>

#include "common/event/Event.h"

namespace common {

// An event that carries one data value.
class BaseEvent : public Event {
  public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* CHANGING = "changing";
    static constexpr const char* CHANGING_END = "changingEnd";
    static constexpr const char* COLLISION_ERROR = "COLLISION_ERROR";

    BaseEvent(std::string type, std::any data) : Event(std::move(type)), _data(std::move(data)) {}
    const std::any& data() const { return _data; }

  private:
    std::any _data;
};

}  // namespace common
