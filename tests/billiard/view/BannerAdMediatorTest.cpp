/*
 * Drives the banner and interstitial mediator with a recording advert SDK, a virtual clock and
 * switchable services, then compares the SDK calls it made. Notifications travel through the
 * singleton facade, which is cleared around each test, and SDK events are fired by hand. The usual
 * order is configure(), start(), then notes, events and time: the mediator already uses the advert
 * settings while it is being built, and start() wipes the calls made until then. Time moves only
 * in run(), so delays can be pinned to a 10 ms step.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/AdsProxy.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/view/BannerAdMediator.h"
#include "platform/core/Clock.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"
#include "platform/sdk/RecordingAdvertSdk.h"

using namespace billiard;
using F = VarevedGameFacade;
using platform::AdvertEvent;
using Strings = std::vector<std::string>;

namespace {

// Listens on the same facade as the mediator under test and records what it sends. Analytics notes
// are flattened to "action label value", so a whole sequence can be compared as strings; a note
// with another kind of body is ignored.
class Heard : public platform::mvc::Mediator {
  public:
    Heard() : Mediator("AdvertNotesHeard") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::TRACKER_ACTION, F::SHOW_BANNER_AD};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        if (note.name() == F::SHOW_BANNER_AD) {
            ++shows;
        } else if (const auto* vo = note.bodyAs<GAActionVo>()) {
            actions.push_back(vo->action + " " + vo->label + " " + std::to_string(vo->value));
        }
    }
    int shows = 0;
    Strings actions;
};

struct BannerAds : ::testing::Test {
    // The mediator keeps raw pointers to the timers, SDK and proxy, so they are declared before it
    // and outlive it.
    platform::VirtualClock clock{0};
    platform::TimerService timers{clock};
    platform::RecordingAdvertSdk sdk;
    int draw = 0;
    // The proxy's random draw is replaced by a plain number that a test can set at any moment.
    std::shared_ptr<AdsProxy> ads = std::make_shared<AdsProxy>([this] { return draw; });
    std::string scene = "LOBBY";
    bool online = true;
    bool showAd = true;
    bool ios = false;
    bool pad = false;
    std::shared_ptr<BannerAdMediator> banner;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();

    F& facade() { return F::getInstance(); }
    void SetUp() override {
        // The facade outlives each test, so mediators left from an earlier one would also receive
        // these notes.
        facade().clear();
        facade().registerMediator(heard);
    }
    // Drops the facade's reference to the mediator while the SDK and timers it points to still
    // exist.
    void TearDown() override { facade().clear(); }
    // Builds the same settings for pad and phone, with ids that begin with "ios" or "and", so an
    // id in a recorded call shows which system was chosen. A null percent leaves the attribute out
    // altogether.
    void configure(int lobby, int game, const char* percent = "50") {
        auto place = [&](const std::string& os, const std::string& prefix) {
            std::string x = "<" + os + " lobbyType='" + std::to_string(lobby) + "' gameType='" +
                            std::to_string(game) + "'><adMob adMobPublishId='" + prefix +
                            "-b'/><adMobPage adMobPublishId='" + prefix + "-p'";
            if (percent) x += std::string(" percent='") + percent + "'";
            return x + "/></" + os + ">";
        };
        const std::string both = place("adIOS", "ios") + place("adAndroid", "and");
        const std::string xml = "<ads><pad>" + both + "</pad><phone>" + both + "</phone></ads>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        // pad and ios are read here, so a test sets them before calling configure(). The document
        // is a local, so the proxy has to take what it needs during this call.
        ads->initAdsConfig({doc.document_element()}, pad, ios);
    }
    void start() {
        // One mediator at a time: the old one's end would stop the new one's events.
        facade().removeMediator(BannerAdMediator::NAME);
        // The facade has let go already; this drops the last reference, so the old destructor runs
        // before the new mediator exists.
        banner.reset();
        BannerAdMediator::Services s;
        s.sdk = &sdk;
        s.timers = &timers;
        s.ads = ads.get();
        // These lambdas read the fixture at each call, so a test can go offline or change scene
        // midway. isIos and isPad are copied instead and need a new start() to change.
        s.hasInternet = [this] { return online; };
        s.currScene = [this] { return scene; };
        s.showAd = [this] { return showAd; };
        s.isIos = ios;
        s.isPad = pad;
        banner = std::make_shared<BannerAdMediator>(s);
        facade().registerMediator(banner);
        // From here on counts cover only what happens after construction.
        sdk.calls.clear();
    }
    void run(int64_t ms) {
        // Small steps let a timer that is set by a callback during the run come due within the
        // same run.
        for (int64_t t = 0; t < ms; t += 10) {
            clock.advance(10);
            timers.runDue();
        }
    }
    void changeScene(const std::string& to) {
        // Set before the note goes out, because the mediator can ask for the current scene while
        // handling it.
        scene = to;
        facade().sendNotification(F::CHANGE_SCENE, to);
    }
};

}  // namespace

TEST_F(BannerAds, StartsTheServiceInLiveModeAndCreatesAHiddenBannerBySize) {
    struct Case {
        bool pad;
        const char* create;
    };
    for (const Case c : {Case{false, "createBanner 0 8 0"}, Case{true, "createBanner 5 8 0"}}) {
        facade().removeMediator(BannerAdMediator::NAME);
        pad = c.pad;
        configure(1, 1);
        sdk.calls.clear();
        BannerAdMediator::Services s;
        s.sdk = &sdk;
        s.timers = &timers;
        s.ads = ads.get();
        s.hasInternet = [] { return true; };
        s.isPad = pad;
        // Never registered: building it is enough to make all the calls below. It is destroyed at
        // the end of each pass, which is what the listener check after the loop relies on.
        BannerAdMediator m(s);
        // The whole list is compared, so order counts: the unit id is set and old banners are
        // removed before the new one is created.
        EXPECT_EQ(sdk.calls, (Strings{"setVerbose 0", "setTestMode 0", "setBannerAdUnitId and-b",
                                      "removeAllBanners", c.create}));
        EXPECT_TRUE(sdk.hasListener());
        // Created is not the same as shown; no showAllBanners has been asked for yet.
        EXPECT_FALSE(m.isShowAd());
    }
    EXPECT_FALSE(sdk.hasListener()) << "the mediator's end stops the events";
}

TEST_F(BannerAds, LobbyTypeOneGameTypeZeroHidesInTheGameAndShowsBackInTheLobby) {
    configure(1, 0);
    start();
    changeScene("LOBBY");
    EXPECT_EQ(sdk.count("showAllBanners"), 1u);
    EXPECT_TRUE(banner->isShowAd());
    run(500);  // the re-check finds it shown
    EXPECT_EQ(sdk.count("showAllBanners"), 1u);

    changeScene("GAMEMAIN_NORMAL");
    // gameType is 0, so entering a game scene hides the banner that the lobby had shown.
    EXPECT_FALSE(banner->isShowAd());
    EXPECT_EQ(sdk.count("hideAllBanners"), 1u);
    // Long enough for a leftover re-check to fire, which would wrongly bring the banner back
    // during the game.
    run(1000);
    EXPECT_EQ(sdk.count("showAllBanners"), 1u);

    changeScene("LOBBY");
    EXPECT_TRUE(banner->isShowAd());
    EXPECT_EQ(sdk.count("showAllBanners"), 2u);
    EXPECT_EQ(banner->currBannerAdType(), 1);
}

TEST_F(BannerAds, HideCancelsThePendingRecheckAndADialogHidesAgain) {
    configure(1, 1);
    start();
    facade().sendNotification(F::SHOW_BANNER_AD);
    // Sent with no time between, so the re-check started by the show is still waiting.
    facade().sendNotification(F::HIDE_BANNER_AD);
    EXPECT_FALSE(banner->isShowAd());
    run(600);
    EXPECT_FALSE(banner->isShowAd()) << "the re-check was cancelled with the hide";
    EXPECT_EQ(sdk.calls, (Strings{"showAllBanners", "hideAllBanners"}));
    facade().sendNotification(F::HIDE_BANNER_AD);
    EXPECT_EQ(sdk.count("hideAllBanners"), 1u) << "hiding a hidden banner asks nothing";
}

TEST_F(BannerAds, WithAdvertsOffNoSceneShowsABanner) {
    struct Case {
        const char* why;
        bool showAd;
        int lobby, game;
    };
    // Three separate ways to have no banner: the switch is off, both types are 0, or a type is 2,
    // which is neither of the known values.
    for (const Case c : {Case{"global switch off", false, 1, 1}, Case{"both types 0", true, 0, 0},
                         Case{"an unknown type", true, 2, 2}}) {
        facade().removeMediator(BannerAdMediator::NAME);
        showAd = c.showAd;
        configure(c.lobby, c.game);
        start();
        for (const char* s : {"LOBBY", "GAMEMAIN_NORMAL", "GAMEMAIN_TIME", "LOADING"}) {
            changeScene(s);
            // A show could also come from the delayed re-check, so time has to pass in each scene
            // before counting.
            run(600);
        }
        EXPECT_EQ(sdk.count("showAllBanners"), 0u) << c.why;
    }
}

TEST_F(BannerAds, OfflineNothingIsCreatedUntilTheDeviceComesOnline) {
    configure(1, 1);
    online = false;
    // Built by hand rather than with start(), which would wipe the recorded calls and hide a
    // banner created too early.
    BannerAdMediator::Services s;
    s.sdk = &sdk;
    s.timers = &timers;
    s.ads = ads.get();
    s.hasInternet = [this] { return online; };
    s.currScene = [this] { return scene; };
    s.showAd = [] { return true; };
    banner = std::make_shared<BannerAdMediator>(s);
    facade().registerMediator(banner);
    EXPECT_EQ(sdk.count("createBanner 0 8 0"), 0u);
    facade().sendNotification(F::SHOW_BANNER_AD);
    EXPECT_EQ(sdk.count("showAllBanners"), 0u);
    // The wish to show is remembered apart from what the SDK was asked to do, and is what coming
    // online acts on.
    EXPECT_TRUE(banner->isShowAd()) << "meant to be visible";

    online = true;
    // The listener also heard the note this test sent itself, so only the difference counts.
    const int showsBefore = heard->shows;
    facade().sendNotification(F::HAVE_INTERNET);
    EXPECT_EQ(sdk.count("createBanner 0 8 0"), 1u);
    EXPECT_EQ(heard->shows, showsBefore + 1) << "HAVE_INTERNET sends SHOW_BANNER_AD";
    EXPECT_EQ(sdk.count("showAllBanners"), 1u);
    EXPECT_TRUE(banner->isShowAd());
}

TEST_F(BannerAds, TheReturnToTheLobbyShowsALoadedInterstitialOnIosByTheDraw) {
    struct Case {
        bool ios;
        const char* percent;
        int draw;
        bool loaded;
        bool shows;
    };
    // The interstitial shows when the draw is at most the percentage: 50 passes against 50 and 51
    // does not. A missing percentage acts as 0, so only a draw of 0 passes. A good draw is still
    // not enough when nothing is loaded.
    const Case cases[] = {
        {true, "50", 50, true, true},    {true, "50", 51, true, false},
        {true, "50", 0, false, false},   {true, nullptr, 0, true, true},
        {true, nullptr, 1, true, false}, {false, "50", 0, false, false},  // Android never prepares one
    };
    for (const Case& c : cases) {
        facade().removeMediator(BannerAdMediator::NAME);
        ios = c.ios;
        configure(1, 1, c.percent);
        start();
        sdk.interstitialLoaded = c.loaded;
        draw = c.draw;
        facade().sendNotification(F::SHOW_PAGE_AD_AT_RETURN_LOBBY);
        EXPECT_EQ(sdk.count("showInterstitial"), c.shows ? 1u : 0u)
            << (c.ios ? "iOS" : "Android") << " percent " << (c.percent ? c.percent : "missing") << " draw "
            << c.draw;
    }
}

TEST_F(BannerAds, TheInterstitialIsPreparedOnIosOnlyAndRetriedAfterAFailure) {
    ios = true;
    configure(1, 1);
    start();
    // A loaded banner is the cue to prepare an interstitial, and any old one is removed first.
    sdk.fire(AdvertEvent::BannerLoaded);
    EXPECT_EQ(sdk.calls, (Strings{"removeInterstitial", "createInterstitial ios-p 0"}));
    sdk.calls.clear();
    sdk.fire(AdvertEvent::InterstitialFailedToLoad, "no fill");
    // Together with the next 10 ms this pins the retry to 2000 ms after the failure and no sooner.
    run(1990);
    EXPECT_TRUE(sdk.calls.empty());
    run(10);
    EXPECT_EQ(sdk.count("createInterstitial ios-p 0"), 1u);
    sdk.interstitialLoaded = true;
    sdk.fire(AdvertEvent::InterstitialAdOpened);
    // Lowered before the close event, since no new interstitial is prepared while one counts as
    // loaded.
    sdk.interstitialLoaded = false;
    sdk.fire(AdvertEvent::InterstitialAdClosed);
    run(2000);
    EXPECT_EQ(sdk.count("createInterstitial ios-p 0"), 2u) << "the next one 2000 ms after closing";

    sdk.interstitialLoaded = true;
    sdk.calls.clear();
    sdk.fire(AdvertEvent::BannerLoaded);
    EXPECT_TRUE(sdk.calls.empty()) << "one already loaded";

    facade().removeMediator(BannerAdMediator::NAME);
    ios = false;
    start();
    sdk.interstitialLoaded = false;
    sdk.fire(AdvertEvent::BannerLoaded);
    facade().sendNotification(F::HAVE_INTERNET);
    EXPECT_EQ(sdk.count("createInterstitial and-p 0"), 0u) << "Android has no interstitial";
}

TEST_F(BannerAds, AdvertEventsGoToAnalyticsWithTheSceneAndABannerFailureRechecksLater) {
    configure(1, 1);
    start();
    // Changed without a CHANGE_SCENE note, so the right label can only come from asking for the
    // scene when an event fires.
    scene = "GAMEMAIN_NORMAL";
    const std::pair<AdvertEvent, const char*> tracked[] = {
        {AdvertEvent::BannerFailedToLoad, "adBannerLoadFail GAMEMAIN_NORMAL 0"},
        {AdvertEvent::BannerAdOpened, "adBannerOpen GAMEMAIN_NORMAL 0"},
        {AdvertEvent::BannerLeftApplication, "adBannerLeaveApp GAMEMAIN_NORMAL 0"},
        {AdvertEvent::InterstitialFailedToLoad, "adInterstitialLoadFail GAMEMAIN_NORMAL 0"},
        {AdvertEvent::InterstitialAdOpened, "adInterstitialOpen GAMEMAIN_NORMAL 0"},
        {AdvertEvent::InterstitialLeftApplication, "adInterstitialLeaveApp GAMEMAIN_NORMAL 0"},
    };
    Strings expected;
    for (const auto& [e, line] : tracked) {
        sdk.fire(e);
        expected.push_back(line);
    }
    for (AdvertEvent e : {AdvertEvent::BannerAdClosed, AdvertEvent::InterstitialLoaded,
                          AdvertEvent::BannerLoaded, AdvertEvent::InterstitialAdClosed})
        sdk.fire(e);
    EXPECT_EQ(heard->actions, expected) << "the other four are only logged";

    EXPECT_EQ(sdk.count("showAllBanners"), 0u);
    // The clock has not moved since the banner failure was fired, so 9990 ms is one step short of
    // the delay.
    run(9990);
    EXPECT_EQ(sdk.count("showAllBanners"), 0u);
    run(10);
    EXPECT_EQ(sdk.count("showAllBanners"), 1u) << "the scene check 10000 ms after the failure";
}

TEST_F(BannerAds, WithoutASupportedServiceOnlyTheFlagsChange) {
    configure(1, 1);
    // Set before start(), because the listener would be attached during construction.
    sdk.supported = false;
    start();
    facade().sendNotification(F::SHOW_BANNER_AD);
    EXPECT_TRUE(banner->isShowAd());
    facade().sendNotification(F::HAVE_INTERNET);
    facade().sendNotification(F::SHOW_PAGE_AD_AT_RETURN_LOBBY);
    facade().sendNotification(F::HIDE_BANNER_AD);
    EXPECT_FALSE(banner->isShowAd());
    // Covers the four notes above; the missing listener in the next check speaks for the
    // construction, whose calls start() has wiped.
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_FALSE(sdk.hasListener());
}
