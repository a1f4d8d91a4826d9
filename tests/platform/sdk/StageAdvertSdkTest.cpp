/*
 * Drives the stage-drawn advert service through banners and interstitials on a virtual clock, and
 * checks a recording double beside it. The fixture turns each advert event into its name and
 * collects the names in order. Loads finish through timers and not inside the create call, so a
 * test has to run the clock before it looks for an event. Whether a load succeeds depends on an
 * online flag that the test can flip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Timers.h"
#include "platform/sdk/RecordingAdvertSdk.h"
#include "platform/sdk/StageAdvertSdk.h"

using platform::AdvertEvent;
using platform::AdvertSdk;
using platform::StageAdvertSdk;

namespace {

// Member order matters: timers refers to clock, and sdk comes last so that it is destroyed while
// the timers it uses still exist.
struct StageAdverts : ::testing::Test {
    platform::VirtualClock clock{0};
    platform::TimerService timers{clock};
    bool online = true;
    std::vector<std::string> events;
    std::unique_ptr<StageAdvertSdk> sdk;

    void make(float w, float h, float density) {
        // The service asks for the online state through this lambda, so a test may change the flag
        // after make and still affect later loads.
        StageAdvertSdk::Services s{timers, [this] { return online; }, w, h, density, {}, 300};
        sdk = std::make_unique<StageAdvertSdk>(std::move(s));
        sdk->setListener(
            [this](AdvertEvent e, const std::string&) { events.push_back(platform::advertEventName(e)); });
    }
    // Time moves in 10 ms steps with due timers run after each, so a timer started by another's
    // callback also gets its turn. A span that is not a multiple of ten rounds up: run(25)
    // advances 30 ms.
    void run(int64_t ms) {
        for (int64_t t = 0; t < ms; t += 10) {
            clock.advance(10);
            timers.runDue();
        }
    }
    // Press and release share one place and one moment, which makes a tap and not a drag. The
    // short run lets an event queued on the timers arrive.
    void tap(float x, float y) {
        sdk->stage().touchBegan(1, x, y, clock.nowMs());
        sdk->stage().touchEnded(1, x, y, clock.nowMs());
        run(10);
    }
};

}  // namespace

TEST(AdvertEvents, TheTenEventsHaveTheServiceNames) {
    // The names are written out because the fixture records events through advertEventName itself
    // and would not notice a changed spelling.
    const std::vector<std::pair<AdvertEvent, std::string>> names = {
        {AdvertEvent::BannerLoaded, "onBannerLoaded"},
        {AdvertEvent::BannerFailedToLoad, "onBannerFailedToLoad"},
        {AdvertEvent::BannerAdOpened, "onBannerAdOpened"},
        {AdvertEvent::BannerAdClosed, "onBannerAdClosed"},
        {AdvertEvent::BannerLeftApplication, "onBannerLeftApplication"},
        {AdvertEvent::InterstitialLoaded, "onInterstitialLoaded"},
        {AdvertEvent::InterstitialFailedToLoad, "onInterstitialFailedToLoad"},
        {AdvertEvent::InterstitialAdOpened, "onInterstitialAdOpened"},
        {AdvertEvent::InterstitialAdClosed, "onInterstitialAdClosed"},
        {AdvertEvent::InterstitialLeftApplication, "onInterstitialLeftApplication"},
    };
    for (const auto& [e, name] : names) EXPECT_EQ(platform::advertEventName(e), name);
}

TEST(StageAdvertSdkSizes, StandardAndSmartBannersFollowTheScreen) {
    struct Case {
        int code;
        float wDp, hDp, expectW, expectH;
    };
    // The standard banner keeps 320x50 on both screens. The smart banner takes the full width, and
    // its height follows the screen's height: 360 gives 32, 640 and 720 give 50, 768 gives 90.
    const Case cases[] = {
        {AdvertSdk::SIZE_BANNER, 360, 640, 320, 50},
        {AdvertSdk::SIZE_BANNER, 1365, 768, 320, 50},
        {AdvertSdk::SIZE_SMART_BANNER, 1024, 768, 1024, 90},
        {AdvertSdk::SIZE_SMART_BANNER, 640, 360, 640, 32},
        {AdvertSdk::SIZE_SMART_BANNER, 360, 640, 360, 50},
        {AdvertSdk::SIZE_SMART_BANNER, 600, 720, 600, 50},
    };
    for (const Case& c : cases) {
        auto [w, h] = StageAdvertSdk::bannerSizeDp(c.code, c.wDp, c.hDp);
        EXPECT_EQ(w, c.expectW) << c.code << " on " << c.wDp << "x" << c.hDp;
        EXPECT_EQ(h, c.expectH) << c.code << " on " << c.wDp << "x" << c.hDp;
    }
}

TEST_F(StageAdverts, ABannerLoadsLaterAndShowsOnlyWhenAskedAtTheBottomCentre) {
    make(540, 960, 1.5f);
    sdk->createBanner(AdvertSdk::SIZE_BANNER, AdvertSdk::POSITION_BOTTOM_CENTER, false);
    EXPECT_TRUE(events.empty()) << "never inside the call";
    run(300);
    EXPECT_EQ(events, std::vector<std::string>{"onBannerLoaded"});
    EXPECT_FALSE(sdk->bannerVisible()) << "created hidden";
    sdk->showAllBanners();
    ASSERT_TRUE(sdk->bannerVisible());
    const auto r = sdk->bannerRect();
    // At density 1.5 the 320x50 dp banner is 480x75 pixels. Centred, x is (540 - 480) / 2 = 30,
    // and at the bottom y is 960 - 75 = 885.
    EXPECT_FLOAT_EQ(r.width, 480);
    EXPECT_FLOAT_EQ(r.height, 75);
    EXPECT_FLOAT_EQ(r.x, 30);
    EXPECT_FLOAT_EQ(r.y, 885);
    sdk->hideAllBanners();
    EXPECT_FALSE(sdk->bannerVisible());
    // Shown again first, so that the banner is visible when it is removed and the next check
    // proves the removal.
    sdk->showAllBanners();
    sdk->removeAllBanners();
    EXPECT_FALSE(sdk->bannerVisible());
    EXPECT_EQ(sdk->stage().numChildren(), 0);
}

TEST_F(StageAdverts, LoadsFailOffline) {
    make(1024, 768, 1);
    online = false;
    sdk->createBanner(AdvertSdk::SIZE_SMART_BANNER, AdvertSdk::POSITION_BOTTOM_CENTER, false);
    sdk->createInterstitial("unit", false);
    run(400);
    // Both failures are reported once the load time has passed, in the order the adverts were
    // created.
    EXPECT_EQ(events, (std::vector<std::string>{"onBannerFailedToLoad", "onInterstitialFailedToLoad"}));
    sdk->showAllBanners();
    EXPECT_FALSE(sdk->bannerVisible());
    EXPECT_FALSE(sdk->isInterstitialLoaded());
    sdk->showInterstitial();
    EXPECT_FALSE(sdk->interstitialShown()) << "nothing loaded to show";
}

TEST_F(StageAdverts, ABannerRemovedWhileLoadingReportsNothing) {
    make(540, 960, 1.5f);
    sdk->createBanner(AdvertSdk::SIZE_BANNER, AdvertSdk::POSITION_BOTTOM_CENTER, true);
    sdk->removeAllBanners();
    sdk->createInterstitial("unit", false);
    sdk->removeInterstitial();
    // This runs well past the load time, so a load that removal had failed to cancel would have
    // reported by now.
    run(1000);
    EXPECT_TRUE(events.empty());
}

TEST_F(StageAdverts, TheInterstitialCoversTheStageTakesInputAndClosesByItsButton) {
    make(540, 960, 1.5f);
    sdk->createInterstitial("unit", false);
    run(300);
    ASSERT_TRUE(sdk->isInterstitialLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"onInterstitialLoaded"});
    sdk->showInterstitial();
    // Input is claimed as soon as the advert is shown, before the opened event arrives on the next
    // run.
    EXPECT_TRUE(sdk->wantsInput());
    run(10);
    EXPECT_EQ(events.back(), "onInterstitialAdOpened");

    tap(270, 480);  // the advert itself
    EXPECT_EQ(events.back(), "onInterstitialLeftApplication");
    EXPECT_TRUE(sdk->interstitialShown()) << "still open";

    const auto c = sdk->closeButtonRect();
    // The tap aims at the centre of the rectangle the service reports, so the test does not depend
    // on where the button is laid out.
    tap(c.x + c.width / 2, c.y + c.height / 2);
    EXPECT_EQ(events.back(), "onInterstitialAdClosed");
    EXPECT_FALSE(sdk->wantsInput());
    EXPECT_FALSE(sdk->isInterstitialLoaded()) << "an interstitial shows once";
    EXPECT_EQ(sdk->stage().numChildren(), 0);
    // Closing uses the interstitial up, so showing again without creating a new one does nothing.
    sdk->showInterstitial();
    EXPECT_FALSE(sdk->interstitialShown());
}

TEST_F(StageAdverts, NoEventAfterTheServiceIsGone) {
    make(540, 960, 1.5f);
    sdk->createBanner(AdvertSdk::SIZE_BANNER, AdvertSdk::POSITION_BOTTOM_CENTER, false);
    sdk->createInterstitial("unit", true);
    run(300);
    sdk.reset();
    run(1000);
    // A timer left behind would call into the destroyed service, so none may remain active.
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST(RecordingAdvertSdk, RecordsCallsAndFiresEvents) {
    platform::RecordingAdvertSdk sdk;
    std::vector<AdvertEvent> heard;
    sdk.setListener([&](AdvertEvent e, const std::string&) { heard.push_back(e); });
    sdk.setTestMode(false);
    sdk.createBanner(AdvertSdk::SIZE_SMART_BANNER, AdvertSdk::POSITION_BOTTOM_CENTER, false);
    sdk.createInterstitial("page", false);
    sdk.fire(AdvertEvent::BannerLoaded);
    // Calls are kept as text with flags as 0 or 1; 5 and 8 are the values of the size and position
    // constants. Setting the listener is not recorded.
    EXPECT_EQ(sdk.calls,
              (std::vector<std::string>{"setTestMode 0", "createBanner 5 8 0", "createInterstitial page 0"}));
    // fire reaches the listener at once, with no clock to run.
    EXPECT_EQ(heard, std::vector<AdvertEvent>{AdvertEvent::BannerLoaded});
}
