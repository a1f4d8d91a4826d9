/*
 * Opens a tracker from the settings in Env and forwards page views and events to it. The tracker
 * pointer doubles as the on/off switch: it is null until initGAT succeeds, and both senders return
 * early without it. Standard exceptions from the service are caught at each entry point and turned
 * into one log line by failed.
 */
#include "billiard/model/AnalyticsPorxy.h"

#include "billiard/model/ModelLog.h"

namespace billiard {

namespace {
AnalyticsPorxy* g_proxy = nullptr;
}

AnalyticsPorxy::AnalyticsPorxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

AnalyticsPorxy::AnalyticsPorxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
    initGAT();
}

AnalyticsPorxy::~AnalyticsPorxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

AnalyticsPorxy* AnalyticsPorxy::proxy() {
    return g_proxy;
}

const char* AnalyticsPorxy::category(bool isIos, bool isPad) {
    if (isIos) return isPad ? GA_CAT_IOS_PAD : GA_CAT_IOS_PHONE;
    return isPad ? GA_CAT_ANDROID_PAD : GA_CAT_ANDROID_PHONE;
}

void AnalyticsPorxy::failed(const std::string& what, const std::exception& e) {
    const std::string line = "AnalyticsPorxy: " + what + " failed: " + e.what();
    if (_env.logError)
        _env.logError(line);
    else
        ModelLog::error(line);
}

void AnalyticsPorxy::initGAT() {
    // Dropping the old tracker first means that a repeated call that fails leaves reporting off
    // instead of using an outdated tracker.
    _tracker.reset();
    platform::AnalyticsTracker* service = _env.service;
    if (!service || !service->isSupported() || !_env.trackerId || _env.trackerId->empty()) return;
    try {
        service->setDebug(_env.debug);
        auto tracker = service->getTracker(*_env.trackerId);
        if (!tracker) return;
        tracker->setAppVersion(_env.appVersion);
        // Assigned last, so a tracker whose version could not be set is not kept.
        _tracker = std::move(tracker);
    } catch (const std::exception& e) {
        failed("opening the tracker", e);
    }
}

void AnalyticsPorxy::trackerPage(const std::string& page) {
    if (!_tracker || page.empty()) return;
    try {
        _tracker->sendView(page);
    } catch (const std::exception& e) {
        failed("view " + page, e);
    }
}

void AnalyticsPorxy::trackerAction(const GAActionVo& vo) {
    if (!_tracker) return;
    // The record's own category is never used: the device decides it.
    try {
        _tracker->sendEvent(category(_env.isIos, _env.isPad), vo.action, vo.label, vo.value);
    } catch (const std::exception& e) {
        failed("event " + vo.action, e);
    }
}

}  // namespace billiard
