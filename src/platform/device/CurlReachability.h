#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/MainLoop.h"
#include "platform/device/Reachability.h"

namespace platform {

// Reachability over HTTP(S): a HEAD request per monitor through one curl multi handle, polled from
// the main loop's network phase so the frame never blocks. A 2xx or 3xx answer is "available";
// any other answer or a transfer error is "unavailable".
class CurlReachabilityService final : public ReachabilityService {
  public:
    explicit CurlReachabilityService(long transferTimeoutMs = 10000);
    ~CurlReachabilityService() override;
    CurlReachabilityService(const CurlReachabilityService&) = delete;
    CurlReachabilityService& operator=(const CurlReachabilityService&) = delete;

    std::unique_ptr<ReachabilityMonitor> createMonitor(const std::string& url) override;

    // Runs transfers and delivers finished reports.
    void poll();
    // Polls in the loop's network phase until detach() or destruction.
    void attach(MainLoop& loop);
    void detach();

    struct Impl;

  private:
    std::shared_ptr<Impl> _impl;
    MainLoop* _loop = nullptr;
    MainLoop::HookId _hook = 0;
};

}  // namespace platform
