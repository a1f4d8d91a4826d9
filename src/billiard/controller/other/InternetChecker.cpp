/*
 * Answers whether the network is reachable by racing a monitor against a timer for each request.
 * Both report to finish under the probe's id, and the first one removes the probe, stops the other
 * and passes on the answer. Probes, services and the id counter live in one state for the whole
 * process, which setup fills and reset empties.
 */
#include "billiard/controller/other/InternetChecker.h"

#include <map>
#include <memory>

#include "common/utils/MobileUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {
struct Probe {
    std::unique_ptr<platform::ReachabilityMonitor> monitor;
    platform::TimerId timer = 0;
    std::function<void(bool)> cb;
};
struct State {
    platform::ReachabilityService* service = nullptr;
    platform::TimerService* timers = nullptr;
    std::function<std::string()> monitorUrl;
    // Counts up and is not set back by reset, so a late report for an old probe cannot hit a newer
    // one.
    uint64_t nextId = 1;
    std::map<uint64_t, Probe> probes;
};
State& state() {
    static State s;
    return s;
}
platform::TimerService& timers() {
    return state().timers ? *state().timers : platform::MainLoop::instance().timers();
}

void finish(uint64_t id, bool answer) {
    auto& probes = state().probes;
    auto it = probes.find(id);
    // The probe is gone once it was answered or reset, so the slower of monitor and timer ends
    // here.
    if (it == probes.end()) return;
    // Moved out before the entry is erased, so the monitor and the callback stay valid until this
    // function returns.
    Probe p = std::move(it->second);
    probes.erase(it);
    timers().cancel(p.timer);
    if (p.monitor) p.monitor->stop();
    // The monitor goes with p; the callback runs last so it may start another probe.
    if (p.cb) p.cb(answer);
}
}  // namespace

void InternetChecker::setup(platform::ReachabilityService* service, platform::TimerService* t,
                            std::function<std::string()> monitorUrl) {
    state().service = service;
    state().timers = t;
    state().monitorUrl = std::move(monitorUrl);
    // Makes calls through MobileUtils end up in checkInternet until reset takes the link away.
    common::MobileUtils::setCheckInternet(
        [](std::function<void(bool)> cb, int64_t timeOut) { InternetChecker::checkInternet(std::move(cb), timeOut); });
}

void InternetChecker::reset() {
    auto& s = state();
    for (auto& [id, p] : s.probes) {
        // Cancelled while the timer service is still set; after it is cleared, timers() would
        // return the main loop's service instead. The callbacks of open probes are dropped without
        // a call.
        timers().cancel(p.timer);
        if (p.monitor) p.monitor->stop();
    }
    s.probes.clear();
    s.service = nullptr;
    s.timers = nullptr;
    s.monitorUrl = nullptr;
    common::MobileUtils::setCheckInternet(nullptr);
}

size_t InternetChecker::liveProbes() {
    return state().probes.size();
}

void InternetChecker::checkInternet(std::function<void(bool)> cbFunc, int64_t timeOut) {
    auto& s = state();
    const uint64_t id = s.nextId++;
    Probe& p = s.probes[id];
    p.cb = std::move(cbFunc);
    // Armed before the service is looked at, so a probe without a service or a monitor still gets
    // its answer, false.
    p.timer = timers().setTimeout(timeOut, [id] { finish(id, false); });
    if (!s.service) return;  // nothing can answer: the time-out says false
    p.monitor = s.service->createMonitor(s.monitorUrl ? s.monitorUrl() : std::string());
    if (p.monitor) p.monitor->start([id](bool available) { finish(id, available); });
}

}  // namespace billiard
