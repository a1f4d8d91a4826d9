#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/event/Event.h"

namespace common {

// Listeners by event type, called synchronously in the order they were added. A listener
// added during a dispatch hears the next one; one removed during a dispatch is skipped.
class EventDispatcher {
  public:
    using Listener = std::function<void(const Event&)>;
    using ListenerId = uint64_t;

    virtual ~EventDispatcher() = default;
    ListenerId addEventListener(const std::string& type, Listener listener);
    void removeEventListener(const std::string& type, ListenerId id);
    bool hasEventListener(const std::string& type) const;
    void dispatchEvent(const Event& event);

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool alive = true;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> _listeners;
    ListenerId _nextId = 1;
};

}  // namespace common
