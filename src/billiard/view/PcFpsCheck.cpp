/*
 * Times a frame-rate sampler for the lobby and for the first game scene, and acts on a slow
 * result. run() picks the test for the current scene and schedule() starts its delay.
 * startSampler() then creates the sampler, whose COMPLETE event leads to onComplete(). A test's
 * delay handle and sampler together mark it busy, while its done flag ends it for good unless the
 * result has to be discarded. Outside effects go through the Services functions, which a caller
 * can replace through services().
 */
#include "billiard/view/PcFpsCheck.h"

#include <cmath>
#include <stdexcept>

#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/view/dialog/FeedbackDialogMediator.h"
#include "common/utils/FpsUtils.h"
#include "common/utils/HttpUtils.h"
#include "common/utils/StringUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

PcFpsCheck::Services PcFpsCheck::defaultServices() {
    Services s;
    s.isPcVer = [] { return CC::IS_PC_VER(); };
    s.inThrottle = [] { return SC::inThrottle(); };
    // With no proxy registered this gives an empty address, which makes report() log the result
    // instead of posting it.
    s.webServer = [] {
        ServerConfigProxy* p = ServerConfigProxy::proxy();
        return p ? p->getSecureServerUrl() : std::string();
    };
    s.runtimeVersion = [] { return std::string(); };
    s.capabilities = [] { return FeedbackDialogMediator::capabilities; };
    s.post = [](const std::string& url, const Fields& fields) {
        common::HttpUtils::callHttp(url, fields, "POST");
    };
    s.backToV1CauseSlow = [] { ExternalUtils::backToV1CauseSlow(); };
    return s;
}

PcFpsCheck::PcFpsCheck(std::shared_ptr<platform::DisplayObject> stage)
    : _stage(std::move(stage)), _services(defaultServices()) {}

PcFpsCheck::~PcFpsCheck() {
    for (Test* t : {&_lobby, &_game}) {
        // The pending callback captures this and a reference to the test, so it must be cancelled
        // before either is gone.
        common::TimerUtils::releaseTimer(t->delay);
        t->sampler.reset();  // its listener goes with it
    }
}

void PcFpsCheck::run(const std::string& currScene) {
    // A missing isPcVer function counts as not being the PC edition, so nothing is measured.
    if (!_services.isPcVer || !_services.isPcVer()) return;
    const bool throttled = _services.inThrottle && _services.inThrottle();
    if (!throttled) {
        // a start already pending counts as a sampler, so two quick switches make one measurement
        auto idle = [](const Test& t) { return !t.sampler && !t.delay; };
        if (!_lobby.done && currScene == "LOBBY" && idle(_lobby)) {
            // At most one test is scheduled per call. Any scene name containing GAMEMAIN_, such as
            // GAMEMAIN_TIME, selects the game test.
            schedule(_lobby);
        } else if (!_game.done && currScene.find("GAMEMAIN_") != std::string::npos && idle(_game)) {
            schedule(_game);
        }
        return;
    }
    for (Test* t : {&_lobby, &_game}) {
        // The local copy keeps the sampler alive during stop(), because onComplete() drops the
        // test's own reference. A start that is still pending is left to run.
        if (auto s = t->sampler) s->stop();  // ends at once with the average so far
    }
}

void PcFpsCheck::schedule(Test& t) {
    t.delay = common::TimerUtils::delay(START_DELAY_MS, [this, &t] {
        // The handle is emptied as the sampler takes over, so it no longer marks the test as busy.
        t.delay.reset();
        startSampler(t);
    });
}

void PcFpsCheck::startSampler(Test& t) {
    auto sampler = std::make_shared<common::FpsUtils>(_stage.lock(), platform::MainLoop::instance().timers(),
                                                      MEASURE_SECONDS);
    t.sampler = sampler;
    // The sampler holds this listener, so capturing a strong pointer here would make it keep
    // itself alive.
    std::weak_ptr<common::FpsUtils> weak = sampler;
    sampler->addEventListener(common::FpsUtils::COMPLETE, [this, &t, weak](const common::Event&) {
        if (auto s = weak.lock()) onComplete(t, s);
    });
    sampler->start();
}

void PcFpsCheck::onComplete(Test& t, const std::shared_ptr<common::FpsUtils>& sampler) {
    try {
        t.done = true;
        if (t.sampler != sampler) return;  // no longer held
        const double avg = sampler->avgFps();
        const bool throttled = _services.inThrottle && _services.inThrottle();
        // An average of exactly 15 counts as slow and 15.1 does not. An average of 0 is not
        // reported, yet the test stays done.
        if (!throttled && avg > 0 && avg <= SLOW_FPS) {
            report(t.label + common::StringUtils::toText(avg));
            if (_services.backToV1CauseSlow) _services.backToV1CauseSlow();
        }
        if (throttled || avg < 0) t.done = false;  // measure again later
        t.sampler.reset();
    } catch (const std::exception& e) {
        // The done flag was set before anything could throw, so a failed evaluation is logged and
        // not repeated.
        DebugMediator::error(t.errorName, e.what());
        t.sampler.reset();
    }
}

void PcFpsCheck::report(const std::string& msg) {
    const std::string host = _services.webServer ? _services.webServer() : std::string();
    // Only the post is skipped here; onComplete() still asks for the fall-back afterwards.
    if (host.empty()) {
        DebugMediator::error("frame-rate report: no web server configured", msg);
        return;
    }
    Fields fields{{"msg", msg},
                  {"fv", _services.runtimeVersion ? _services.runtimeVersion() : std::string()},
                  {"ss", _services.capabilities ? _services.capabilities() : std::string()},
                  {"pv", std::string(SC::VERSION_STR) + "_" + SC::PC_BUILD_VER}};
    if (_services.post) _services.post(host + REPORT_PATH, fields);
}

}  // namespace billiard
