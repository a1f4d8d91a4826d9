#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/core/Timers.h"
#include "platform/device/LifecycleEvents.h"

namespace platform {

// SDL has no network-change event; this polls the set of interfaces that are up with an address
// and emits NetworkChange whenever it differs from the last poll.
class NetworkWatcher {
  public:
    NetworkWatcher(LifecycleEvents& events, TimerService& timers, int64_t periodMs = 3000);
    ~NetworkWatcher();
    NetworkWatcher(const NetworkWatcher&) = delete;
    NetworkWatcher& operator=(const NetworkWatcher&) = delete;

    // One comparison against the given interface set (tests feed sets by hand).
    void update(const std::set<std::string>& interfaces);
    static std::set<std::string> currentInterfaces();

  private:
    LifecycleEvents* _events;
    TimerService* _timers;
    TimerId _timer = 0;
    std::set<std::string> _last;
    bool _primed = false;
};

}  // namespace platform
