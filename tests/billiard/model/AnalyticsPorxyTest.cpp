/*
 * Drives AnalyticsPorxy against a recording tracker and compares the exact text lines the tracker
 * noted. Each case builds an Analytics fixture, takes an Env from it, adjusts that Env and then
 * moves it into the proxy, so settings must be final before construction. Set-up and reports then
 * appear in service.calls, reports alone in service.sends(), and failures in errors. The fixture
 * must outlive the proxy, because the Env holds a raw pointer to its service and a callback that
 * captures it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billiard/model/AnalyticsPorxy.h"
#include "platform/sdk/RecordingAnalyticsTracker.h"

using billiard::AnalyticsPorxy;
using billiard::GAActionVo;
using Strings = std::vector<std::string>;

namespace {

struct Analytics {
    platform::RecordingAnalyticsTracker service;
    std::vector<std::string> errors;
    // The default id gives a working tracker; std::nullopt and an empty string are the two ways to
    // switch analytics off.
    AnalyticsPorxy::Env env(std::optional<std::string> id = std::string("UA-1")) {
        AnalyticsPorxy::Env e;
        e.service = &service;
        e.trackerId = std::move(id);
        e.appVersion = "1.24.1";
        e.logError = [this](const std::string& l) { errors.push_back(l); };
        return e;
    }
};

}  // namespace

TEST(AnalyticsPorxy, OpensTheTrackerWithDebugFlagAndVersion) {
    Analytics a;
    AnalyticsPorxy p(a.env());
    EXPECT_TRUE(p.hasTracker());
    // The comparison pins the order as well: the debug flag goes first and the version follows the
    // opened tracker.
    EXPECT_EQ(a.service.calls, (Strings{"setDebug 0", "getTracker UA-1", "appVersion 1.24.1"}));
}

TEST(AnalyticsPorxy, TheDeviceDecidesTheCategoryWhateverTheRecordCarries) {
    struct Case {
        bool ios, pad;
        const char* category;
    };
    const Case cases[] = {{true, true, "IOS_PAD"},
                          {true, false, "IOS_PHONE"},
                          {false, true, "ANDROID_PAD"},
                          {false, false, "ANDROID_PHONE"}};
    for (const Case& c : cases) {
        Analytics a;
        auto env = a.env();
        env.isIos = c.ios;
        env.isPad = c.pad;
        AnalyticsPorxy p(std::move(env));
        // On the last row this record claims IOS_PAD yet must go out as ANDROID_PHONE; the next
        // one has an empty category and gets the same.
        p.trackerAction(GAActionVo{"IOS_PAD", "enterRoom", "200001", 100});
        p.trackerAction(GAActionVo{"", "adBannerLoadFail", "LOBBY", 0});
        EXPECT_EQ(a.service.sends(),
                  (Strings{std::string("event ") + c.category + " enterRoom 200001 100",
                           std::string("event ") + c.category + " adBannerLoadFail LOBBY 0"}));
    }
}

TEST(AnalyticsPorxy, ViewsGoOutByNameAndAnEmptyNameIsIgnored) {
    Analytics a;
    AnalyticsPorxy p(a.env());
    p.trackerPage("LobbyMediator");
    p.trackerPage("");
    p.trackerPage("NormalGameMainMediator_200001");
    EXPECT_EQ(a.service.sends(), (Strings{"view LobbyMediator", "view NormalGameMainMediator_200001"}));
}

TEST(AnalyticsPorxy, WithoutATrackerEverythingIsDroppedSilently) {
    struct Case {
        const char* why;
        std::optional<std::string> id;
        bool supported;
        bool service;
    };
    const Case cases[] = {{"no tracker id (analytics switched off)", std::nullopt, true, true},
                          {"an empty tracker id", std::string(), true, true},
                          {"a service that is not supported", std::string("UA-1"), false, true},
                          {"no service", std::string("UA-1"), true, false}};
    for (const Case& c : cases) {
        Analytics a;
        a.service.supported = c.supported;
        auto env = a.env(c.id);
        if (!c.service) env.service = nullptr;
        AnalyticsPorxy p(std::move(env));
        p.trackerPage("LobbyMediator");
        p.trackerAction(GAActionVo{"", "gameOver", "200001", 42});
        EXPECT_FALSE(p.hasTracker()) << c.why;
        // This checks calls rather than sends(), so even the set-up calls are forbidden when no
        // tracker can be opened.
        EXPECT_TRUE(a.service.calls.empty()) << c.why;
        EXPECT_TRUE(a.errors.empty()) << c.why;
    }
}

TEST(AnalyticsPorxy, ATrackerErrorIsLoggedAndNeverReachesTheSender) {
    Analytics a;
    AnalyticsPorxy p(a.env());
    // Set after construction, so the tracker is already open and only the sends fail.
    a.service.failSends = true;
    EXPECT_NO_THROW(p.trackerPage("LobbyMediator"));
    EXPECT_NO_THROW(p.trackerAction(GAActionVo{"", "rate", "1", 3}));
    ASSERT_EQ(a.errors.size(), 2u);
    EXPECT_NE(a.errors[0].find("view LobbyMediator failed"), std::string::npos);
    EXPECT_NE(a.errors[1].find("event rate failed"), std::string::npos);
    a.service.failSends = false;
    p.trackerPage("LobbyMediator");
    EXPECT_EQ(a.service.sends(), Strings{"view LobbyMediator"}) << "the next report still goes";
}
