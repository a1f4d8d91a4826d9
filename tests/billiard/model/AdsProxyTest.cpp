/*
 * Checks how AdsProxy reads its advert settings from XML and decides by a random draw whether the
 * interstitial page shows. initAdsConfig picks one place by device class and operating system and
 * holds its percent within 0 to 100; isShowReturnLobbyPageAd then passes when the draw is not
 * above that percent. Tests hand in a fixed draw as a callback, or use the built-in one, which
 * must leave the game's shared random source alone.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "billiard/model/AdsProxy.h"
#include "common/math/IRandomSource.h"
#include "common/math/Math2.h"

using billiard::AdsProxy;

namespace {

// The four places of the ads element, each with its own values.
const char* kAds = R"(<ads>
  <pad>
    <adIOS lobbyType="1" gameType="0"><adMob adMobPublishId="ios-banner"/><adMobPage adMobPublishId="ios-pad-page" percent="10"/></adIOS>
    <adAndroid lobbyType="0" gameType="1"><adMob adMobPublishId="and-banner"/><adMobPage adMobPublishId="and-pad-page" percent="20"/></adAndroid>
  </pad>
  <phone>
    <adIOS lobbyType="1" gameType="1"><adMob adMobPublishId="ios-banner"/><adMobPage adMobPublishId="ios-phone-page" percent="30"/></adIOS>
    <adAndroid lobbyType="1" gameType="0"><adMob adMobPublishId="and-banner"/><adMobPage adMobPublishId="and-phone-page" percent="40"/></adAndroid>
  </phone>
</ads>)";

// The returned node is only a handle into doc, so the caller must keep doc alive while using it.
std::vector<pugi::xml_node> parse(pugi::xml_document& doc, const char* text) {
    EXPECT_TRUE(doc.load_string(text));
    return {doc.document_element()};
}

}  // namespace

TEST(AdsProxy, ReadsThePlaceOfTheDeviceClassAndOs) {
    struct Case {
        bool pad, ios;
        int lobby, game, percent;
        const char *banner, *page;
    };
    // The four percents and page ids all differ, so reading any wrong place fails. The banner ids
    // depend on the system alone and could not tell pad from phone.
    const Case cases[] = {
        {true, true, 1, 0, 10, "ios-banner", "ios-pad-page"},
        {true, false, 0, 1, 20, "and-banner", "and-pad-page"},
        {false, true, 1, 1, 30, "ios-banner", "ios-phone-page"},
        {false, false, 1, 0, 40, "and-banner", "and-phone-page"},
    };
    pugi::xml_document doc;
    auto ads = parse(doc, kAds);
    for (const Case& c : cases) {
        AdsProxy p;
        p.initAdsConfig(ads, c.pad, c.ios);
        SCOPED_TRACE(std::string(c.pad ? "pad " : "phone ") + (c.ios ? "iOS" : "Android"));
        EXPECT_EQ(p.adTypeLobby(), c.lobby);
        EXPECT_EQ(p.adTypeGame(), c.game);
        EXPECT_EQ(p.pageShowPercent(), c.percent);
        EXPECT_EQ(p.adModBannerPublishId(), c.banner);
        EXPECT_EQ(p.adModPagePublishId(), c.page);
    }
}

TEST(AdsProxy, TheInterstitialTestPassesForDrawsNotAboveThePercent) {
    struct Case {
        const char* percentAttr;  // nullptr: missing
        int draw;
        bool shows;
    };
    // The limit is inclusive: percent 50 passes a draw of 50 but not 51. "250" is held to 100,
    // while "-5" and a missing attribute become 0, which still passes a draw of 0 but not 1.
    const Case cases[] = {
        {"50", 50, true},   {"50", 51, false},  {"50", 0, true}, {nullptr, 0, true}, {nullptr, 1, false},
        {"100", 100, true}, {"250", 100, true}, {"-5", 0, true}, {"-5", 1, false},   {"0", 0, true},
    };
    for (const Case& c : cases) {
        std::string xml =
            R"(<ads><phone><adAndroid lobbyType="1" gameType="1"><adMobPage adMobPublishId="p")";
        if (c.percentAttr) xml += std::string(" percent=\"") + c.percentAttr + "\"";
        xml += "/></adAndroid></phone></ads>";
        pugi::xml_document doc;
        int draw = c.draw;
        // The callback refers to the local draw, which is declared first and so outlives the
        // proxy.
        AdsProxy p([&draw] { return draw; });
        p.initAdsConfig(parse(doc, xml.c_str()), false, false);
        EXPECT_GE(p.pageShowPercent(), 0);
        EXPECT_LE(p.pageShowPercent(), 100);
        EXPECT_EQ(p.isShowReturnLobbyPageAd(), c.shows)
            << (c.percentAttr ? c.percentAttr : "missing") << " draw " << c.draw;
    }
}

TEST(AdsProxy, BeforeTheConfigurationNoBannerAndEveryDrawPasses) {
    int draw = 100;
    AdsProxy p([&draw] { return draw; });
    EXPECT_EQ(p.adTypeLobby(), 0);
    EXPECT_EQ(p.adTypeGame(), 0);
    EXPECT_EQ(p.pageShowPercent(), 100);
    EXPECT_TRUE(p.isShowReturnLobbyPageAd());
    // An empty configuration differs from none at all: the percent falls from its initial 100 to
    // 0.
    p.initAdsConfig({}, false, false);  // no ads element at all
    EXPECT_EQ(p.adTypeLobby(), 0);
    EXPECT_EQ(p.pageShowPercent(), 0);
    EXPECT_EQ(AdsProxy::proxy(), &p);
}

TEST(AdsProxy, TheDefaultDrawStaysWithinZeroToHundredAndLeavesTheGamesRandomAlone) {
    // Stands in for the game's random source and counts the draws taken from it.
    struct Counting : common::IRandomSource {
        int calls = 0;
        double next() override { return ++calls, 0.5; }
    } game;
    // Installed before the proxy is built, so that a draw taken in its constructor would be
    // counted too.
    common::Math2::setRandomSource(&game);
    AdsProxy p;
    pugi::xml_document doc;
    p.initAdsConfig(
        parse(doc, R"(<ads><phone><adAndroid><adMobPage percent="100"/></adAndroid></phone></ads>)"), false,
        false);
    // With percent 100, a single draw above 100 would fail here.
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(p.isShowReturnLobbyPageAd());
    pugi::xml_document half;
    p.initAdsConfig(
        parse(half, R"(<ads><phone><adAndroid><adMobPage percent="50"/></adAndroid></phone></ads>)"), false,
        false);
    int shown = 0;
    for (int i = 0; i < 400; ++i) shown += p.isShowReturnLobbyPageAd();
    // An even draw over 0 to 100 passes for 51 of 101 values, about 202 times in 400. The wide
    // bounds keep chance from failing the test, yet catch a draw that nearly always or hardly ever
    // passes.
    EXPECT_GT(shown, 100);
    EXPECT_LT(shown, 300);
    EXPECT_EQ(game.calls, 0) << "a seeded rack or shot choice must not move with the advert draws";
    // game is a local object, so the shared pointer to it is cleared before the test returns.
    common::Math2::setRandomSource(nullptr);
}
