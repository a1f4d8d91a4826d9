/*
 * Lets a test play the network: createMonitor hands out a monitor and keeps its Probe, and report
 * later calls the callback that start stored there. Monitor and service share each Probe, so its
 * record can still be read after the monitor is gone.
 */
#include "platform/device/Reachability.h"

namespace platform {

namespace {
class FakeMonitor final : public ReachabilityMonitor {
  public:
    explicit FakeMonitor(std::shared_ptr<FakeReachabilityService::Probe> p) : _p(std::move(p)) {}
    ~FakeMonitor() override { stop(); }
    void start(StatusFn onStatus) override {
        _p->started = true;
        _p->onStatus = std::move(onStatus);
    }
    // Clearing the callback also releases whatever it captured. stopped is never reset, so a later
    // start on the same monitor gets no reports.
    void stop() override {
        _p->stopped = true;
        _p->onStatus = nullptr;
    }

  private:
    std::shared_ptr<FakeReachabilityService::Probe> _p;
};
}  // namespace

std::unique_ptr<ReachabilityMonitor> FakeReachabilityService::createMonitor(const std::string& url) {
    auto p = std::make_shared<Probe>();
    p->url = url;
    _probes.push_back(p);
    return std::make_unique<FakeMonitor>(p);
}

bool FakeReachabilityService::report(size_t i, bool available) {
    if (i >= _probes.size()) return false;
    // The shared pointer is copied because a callback that creates another monitor may make
    // _probes reallocate.
    auto p = _probes[i];
    if (!p->started || p->stopped || !p->onStatus) return false;
    auto fn = p->onStatus;  // the callback may stop and destroy the monitor
    fn(available);
    return true;
}

void FakeReachabilityService::reportAll(bool available) {
    // The size is read anew each round, so a monitor created and started by a callback is reached
    // in the same pass.
    for (size_t i = 0; i < _probes.size(); ++i) report(i, available);
}

}  // namespace platform
