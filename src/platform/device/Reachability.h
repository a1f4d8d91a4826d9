#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One reachability check of a URL. start() reports at most once, later, never inside start();
// stop() drops any report still to come. Each probe owns its own monitor.
class ReachabilityMonitor {
  public:
    using StatusFn = std::function<void(bool available)>;
    virtual ~ReachabilityMonitor() = default;
    virtual void start(StatusFn onStatus) = 0;
    virtual void stop() = 0;
};

class ReachabilityService {
  public:
    virtual ~ReachabilityService() = default;
    virtual std::unique_ptr<ReachabilityMonitor> createMonitor(const std::string& url) = 0;
};

// Test double: records every monitor it hands out; a test answers them by index.
class FakeReachabilityService final : public ReachabilityService {
  public:
    struct Probe {
        std::string url;
        bool started = false;
        bool stopped = false;
        ReachabilityMonitor::StatusFn onStatus;
    };
    std::unique_ptr<ReachabilityMonitor> createMonitor(const std::string& url) override;

    size_t count() const { return _probes.size(); }
    const Probe& probe(size_t i) const { return *_probes.at(i); }
    // Delivers a status report to a started, not stopped probe; false when there was none to deliver.
    bool report(size_t i, bool available);
    // Reports to every live probe.
    void reportAll(bool available);

  private:
    std::vector<std::shared_ptr<Probe>> _probes;
};

}  // namespace platform
