#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Timers.h"
#include "platform/device/Reachability.h"

namespace billiard {

// The reachability probe before every log-in and after network changes. MobileUtils.checkInternet
// forwards here.
class InternetChecker {
  public:
    // Installed at application ready: the probe service, the timers and the monitor address
    // (ServerConfigProxy.getMonitorUrl).
    static void setup(platform::ReachabilityService* service, platform::TimerService* timers,
                      std::function<std::string()> monitorUrl);
    static void reset();

    // Calls cbFunc exactly once, later: true only for a report that the address is available
    // before timeOut ms pass; false for an unavailable report or the time-out. Probes that overlap
    // each have their own monitor and timer.
    static void checkInternet(std::function<void(bool)> cbFunc, int64_t timeOut = 5000);
    static size_t liveProbes();
};

}  // namespace billiard
