#include <SDL.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/device/Clipboard.h"
#include "platform/device/CurlReachability.h"
#include "platform/device/LifecycleEvents.h"
#include "platform/device/NetworkWatcher.h"
#include "platform/device/Reachability.h"
#include "platform/sdl/SdlDevice.h"

using namespace platform;

TEST(LifecycleEvents, ListenerRemovedDuringDeliveryIsNotCalled) {
    LifecycleEvents events;
    std::vector<std::string> log;
    LifecycleEvents::ListenerId second = 0;
    events.addListener([&](LifecycleEvent e) {
        log.push_back(std::string("a:") + lifecycleEventName(e));
        events.removeListener(second);
    });
    second = events.addListener([&](LifecycleEvent) { log.push_back("b"); });
    events.emit(LifecycleEvent::Deactivate);
    events.emit(LifecycleEvent::Activate);
    EXPECT_EQ(log, (std::vector<std::string>{"a:deactivate", "a:activate"}));
    EXPECT_EQ(events.listenerCount(), 1u);
}

namespace {
SDL_Event appEvent(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event windowEvent(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
}  // namespace

TEST(SdlLifecycleAdapter, PhoneAndFocusEventsOfOneTransitionEmitOnce) {
    LifecycleEvents events;
    std::vector<LifecycleEvent> got;
    events.addListener([&](LifecycleEvent e) { got.push_back(e); });
    SdlLifecycleAdapter adapter(events);
    EXPECT_TRUE(adapter.handle(appEvent(SDL_APP_WILLENTERBACKGROUND)));
    EXPECT_TRUE(adapter.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_TRUE(adapter.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_TRUE(adapter.handle(appEvent(SDL_APP_DIDENTERFOREGROUND)));
    EXPECT_FALSE(adapter.handle(windowEvent(SDL_WINDOWEVENT_MOVED)));
    EXPECT_FALSE(adapter.handle(appEvent(SDL_KEYDOWN)));
    EXPECT_TRUE(adapter.handle(appEvent(SDL_QUIT)));
    EXPECT_EQ(got, (std::vector<LifecycleEvent>{LifecycleEvent::Deactivate, LifecycleEvent::Activate,
                                                LifecycleEvent::Exiting}));
}

TEST(SdlKeepAwake, TogglesTheScreenSaver) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlKeepAwake keep;
    keep.setKeepAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    keep.setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    SdlClipboard clip;
    // The offscreen driver may have no clipboard; a refusal must be reported, not crash.
    if (clip.setText("orvanta")) {
        EXPECT_EQ(clip.text(), "orvanta");
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(NetworkWatcher, EmitsOnlyWhenTheInterfaceSetChanges) {
    VirtualClock clock;
    TimerService timers(clock);
    LifecycleEvents events;
    int changes = 0;
    events.addListener([&](LifecycleEvent e) { changes += e == LifecycleEvent::NetworkChange; });
    NetworkWatcher watcher(events, timers);
    watcher.update({"eth0/4"});
    watcher.update({"eth0/4"});
    watcher.update({"eth0/4", "wlan0/4"});
    watcher.update({"eth0/4", "wlan0/4"});
    watcher.update({});
    EXPECT_EQ(changes, 3);
}

TEST(FakeReachability, ReportsOnlyToLiveStartedProbes) {
    FakeReachabilityService svc;
    auto m1 = svc.createMonitor("http://a/check.html");
    auto m2 = svc.createMonitor("http://b/check.html");
    std::vector<int> got;
    m1->start([&](bool ok) { got.push_back(ok ? 1 : 0); });
    EXPECT_FALSE(svc.report(1, true));  // never started
    m2->start([&](bool ok) { got.push_back(ok ? 11 : 10); });
    m2->stop();
    EXPECT_FALSE(svc.report(1, true));
    EXPECT_TRUE(svc.report(0, false));
    EXPECT_EQ(got, (std::vector<int>{0}));
    EXPECT_EQ(svc.probe(1).url, "http://b/check.html");
}

namespace {

// A local HTTP server stands in for the monitor page.
class CurlReachabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/check.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void TearDown() override {
        server.stop();
        thread.join();
    }
    std::optional<bool> probe(CurlReachabilityService& svc, const std::string& url) {
        auto mon = svc.createMonitor(url);
        std::optional<bool> answer;
        mon->start([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value());  // never inside start()
        for (int i = 0; i < 500 && !answer; ++i) {
            svc.poll();
            if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return answer;
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST_F(CurlReachabilityTest, AvailableOnlyForASuccessfulAnswer) {
    CurlReachabilityService svc(3000);
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(probe(svc, base + "/check.html"), std::optional<bool>(true));
    EXPECT_EQ(probe(svc, base + "/missing.html"), std::optional<bool>(false));
}

TEST_F(CurlReachabilityTest, StoppedMonitorNeverReports) {
    CurlReachabilityService svc(3000);
    auto mon = svc.createMonitor("http://127.0.0.1:" + std::to_string(port) + "/check.html");
    bool called = false;
    mon->start([&](bool) { called = true; });
    mon->stop();
    for (int i = 0; i < 20; ++i) svc.poll();
    EXPECT_FALSE(called);
}

}  // namespace
