// The adverts and analytics of the mobile editions in the running game, offscreen on the virtual
// clock: the banner placeholder at the bottom of the lobby and of a match, the interstitial over
// the lobby with its close button, none of it on the PC or offline, and the analytics file once
// the configuration names a tracker. Screenshots of the banner and the interstitial on a portrait
// phone and a 1280x720 pad, in English and Chinese.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AppTestEnv.h"
#include "billiard/view/BannerAdMediator.h"
#include "platform/sdk/StageAdvertSdk.h"

using namespace billiard;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

F& facade() {
    return F::getInstance();
}

bool startToLobby(AppRun& run) {
    if (!run.start() || !run.app->runUntilInteractive()) return false;
    for (int t = 0; t < 5000 && MainMediator::currScene() != MainMediator::LOBBY; t += 50)
        run.app->advance(50);
    run.app->advance(1000);  // the banner loads and the scene's check has run
    return MainMediator::currScene() == MainMediator::LOBBY;
}

// The placeholder's frame colour at the banner's left edge, a little above its bottom.
bool framePixelAt(const platform::PixelImage& img, const platform::Rect2D& r) {
    const uint32_t p = img.pixel(static_cast<int>(r.x) + 0, static_cast<int>(r.y + r.height / 2));
    return redOf(p) == 0x42 && greenOf(p) == 0x85 && blueOf(p) == 0xF4;
}

void tapAt(platform::Stage& stage, float x, float y) {
    const int64_t now = platform::MainLoop::instance().nowMs();
    stage.touchBegan(1, x, y, now);
    stage.touchEnded(1, x, y, now);
}

}  // namespace

TEST(AdvertsApp, TheLobbysBannerAndTheInterstitialOnPhoneAndPad) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    struct Row {
        Edition edition;
        int width, height;
        const char* systemLanguage;
        const char* lang;
        float bannerW, bannerH;
    } rows[] = {
        {Edition::Phone, 0, 0, "en-GB", "en", 480, 75},
        {Edition::Phone, 0, 0, "zh_CN.UTF-8", "zh-CN", 480, 75},
        // A 16:9 screen is a phone to the game: a standard banner at twice the density.
        {Edition::Pad, 1280, 720, "en-GB", "en", 640, 100},
        {Edition::Pad, 1280, 720, "zh_CN.UTF-8", "zh-CN", 640, 100},
        // The pad's own screen: a smart banner as wide as the screen.
        {Edition::Pad, 0, 0, "en-GB", "en", 1024, 90},
    };
    for (const Row& r : rows) {
        const std::string name = orvanta::editionInfo(r.edition).name + std::string("_") + r.lang;
        SCOPED_TRACE(name);
        AppRun run("adverts-" + name);
        run.options.edition = r.edition;
        run.options.width = r.width;
        run.options.height = r.height;
        run.options.systemLanguage = r.systemLanguage;
        ASSERT_TRUE(startToLobby(run)) << run.why;
        auto* ads = run.app->adverts();
        ASSERT_TRUE(ads);
        auto* banner = BannerAdMediator::mediator();
        ASSERT_TRUE(banner);
        EXPECT_TRUE(banner->isShowAd());
        ASSERT_TRUE(ads->bannerVisible());
        const auto rect = ads->bannerRect();
        EXPECT_FLOAT_EQ(rect.width, r.bannerW);
        EXPECT_FLOAT_EQ(rect.height, r.bannerH);
        EXPECT_FLOAT_EQ(rect.y + rect.height, static_cast<float>(run.app->windowHeight())) << "at the bottom";
        EXPECT_FLOAT_EQ(rect.x * 2 + rect.width, static_cast<float>(run.app->windowWidth())) << "centred";
        const std::string size = std::to_string(run.app->windowWidth()) + "x" +
                                 std::to_string(run.app->windowHeight()) + "_" + r.lang;
        EXPECT_TRUE(framePixelAt(run.app->frame(), rect));
        EXPECT_FALSE(run.app->screenshot("adverts_lobby_banner_" + size).empty());

        // A dialog that hides the banner: it goes and comes back with the dialog.
        facade().sendNotification(F::HIDE_BANNER_AD);
        EXPECT_FALSE(ads->bannerVisible());
        facade().sendNotification(F::SHOW_BANNER_AD);
        EXPECT_TRUE(ads->bannerVisible());

        // The desktop editions are Android ones, which never prepare an interstitial; the service
        // shows one when asked.
        ads->createInterstitial("test-page", false);
        run.app->advance(500);
        ASSERT_TRUE(ads->isInterstitialLoaded());
        ads->showInterstitial();
        run.app->advance(100);
        ASSERT_TRUE(ads->interstitialShown());
        EXPECT_FALSE(run.app->screenshot("adverts_interstitial_" + size).empty());
        // It takes the input: its close button closes it.
        const auto close = ads->closeButtonRect();
        tapAt(ads->stage(), close.x + close.width / 2, close.y + close.height / 2);
        run.app->advance(100);
        EXPECT_FALSE(ads->interstitialShown());
        EXPECT_TRUE(ads->bannerVisible());
    }
}

TEST(AdvertsApp, NoAdvertsOnThePcAndNoBannerOffline) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    {
        AppRun run("adverts-pc");
        run.options.edition = Edition::Pc;
        ASSERT_TRUE(startToLobby(run)) << run.why;
        EXPECT_EQ(run.app->adverts(), nullptr);
        EXPECT_FALSE(facade().hasMediator(BannerAdMediator::NAME));
    }
    {
        AppRun run("adverts-offline");
        run.options.edition = Edition::Phone;
        AnsweringReachability offline{false};
        run.options.reachability = &offline;
        ASSERT_TRUE(startToLobby(run)) << run.why;
        ASSERT_TRUE(run.app->adverts());
        EXPECT_TRUE(facade().hasMediator(BannerAdMediator::NAME));
        EXPECT_FALSE(run.app->adverts()->bannerVisible());
        EXPECT_EQ(run.app->adverts()->stage().numChildren(), 0) << "no banner was created";
        EXPECT_FALSE(fs::exists(run.options.dataDir / "analytics.jsonl")) << "no tracker id shipped";
    }
}

TEST(AdvertsApp, WithATrackerIdTheLobbyAndARoomAreReportedAndTheGameKeepsItsBanner) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    PackageCopy package("adverts-analytics");
    std::string mobile = readAll(package.xml("mobile_config.xml"));
    const std::string empty = "googleAnalytic=\"1\" googleTrackerId=\"\"";
    for (size_t at = mobile.find(empty); at != std::string::npos; at = mobile.find(empty))
        mobile.replace(at, empty.size(), "googleAnalytic=\"1\" googleTrackerId=\"UA-dev-1\"");
    package.write(package.xml("mobile_config.xml"), mobile);

    AppRun run("adverts-analytics");
    run.options.edition = Edition::Phone;
    run.options.packageDir = package.dir;
    ASSERT_TRUE(startToLobby(run)) << run.why;
    ASSERT_TRUE(enterLocalRoom(run));
    run.app->advance(1000);
    EXPECT_TRUE(run.app->adverts()->bannerVisible()) << "the shipped game type is 1";

    const fs::path file = run.options.dataDir / "analytics.jsonl";
    ASSERT_TRUE(fs::exists(file));
    std::vector<nlohmann::json> lines;
    std::istringstream in(readAll(file));
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    auto has = [&](const char* type, const char* key, const std::string& value) {
        for (const auto& j : lines)
            if (j["type"] == type && j[key] == value) return true;
        return false;
    };
    EXPECT_TRUE(has("view", "name", "LobbyMediator"));
    EXPECT_TRUE(has("view", "name", "NormalGameMainMediator_100101"));
    EXPECT_TRUE(has("event", "action", "enterRoom"));
    for (const auto& j : lines) {
        EXPECT_EQ(j["tid"], "UA-dev-1");
        if (j["type"] == "event") {
            EXPECT_EQ(j["category"], "ANDROID_PHONE") << j.dump();
        }
    }
}
