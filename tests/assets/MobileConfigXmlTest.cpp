/*
 * Checks the shipped mobile_config.xml: its version, the presence of sections and attributes, the
 * fixed values, the diamond packs and the shape of the web-view addresses. The document is parsed
 * once for the whole suite and shared by the tests, which reach it by XPath and only read it. A
 * path that matches nothing yields empty text instead of an error, so presence has a test of its
 * own.
 */
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace assets_test;

namespace {

class MobileConfigXml : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite. The parse result is not checked
    // here; ParsesWithItsVersion does that.
    static void SetUpTestSuite() {
        mobile_ = new LoadedXml;
        load(*mobile_, xmlDir() + "mobile_config.xml");
    }
    static void TearDownTestSuite() {
        delete mobile_;
        mobile_ = nullptr;
    }
    // Returns the first match, or a null node when there is none. pugi reads the text and
    // attributes of a null node as empty strings, so text() and attr() need no check of their own.
    static pugi::xml_node node(const std::string& path) { return mobile_->doc.select_node(path.c_str()).node(); }
    static std::string text(const std::string& path) { return node(path).text().as_string(); }
    static std::string attr(const std::string& path, const char* name) {
        return node(path).attribute(name).as_string();
    }
    // Created in SetUpTestSuite and deleted in TearDownTestSuite. Tests must leave the document
    // unchanged, since the next one sees the same object.
    static LoadedXml* mobile_;
};
LoadedXml* MobileConfigXml::mobile_ = nullptr;

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test must come first: the sizes are unsigned, so with a tail longer than s the
    // subtraction would wrap to a huge offset and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(MobileConfigXml, ParsesWithItsVersion) {
    ASSERT_TRUE(mobile_->result) << mobile_->result.description();
    EXPECT_STREQ(mobile_->doc.document_element().name(), "config");
    EXPECT_EQ(attr("/config", "version"), "150411");
}

TEST_F(MobileConfigXml, EverySectionTheGameReadsIsPresent) {
    // One element to find and the attributes it must have; an empty list asks for the element
    // alone.
    struct Row {
        std::string path;
        std::vector<std::string> attrs;
    };
    std::vector<Row> rows = {
        {"/config/configs/upgrade", {"minClientVer", "minEngineVer", "currAndroidClientVer", "currIosClientVer"}},
        {"/config/configs/upgrade/tips", {}},
        {"/config/configs/upgrade/appStore", {}},
        {"/config/configs/upgrade/googlePlay", {}},
        {"/config/configs/facebook", {"appid"}},
        {"/config/configs/amazon", {"appId"}},
        {"/config/configs/rate", {"gameStep", "firstTaskId", "taskStep", "dailyTaskStep"}},
        {"/config/configs/rate/appStore", {}},
        {"/config/configs/rate/googlePlay", {}},
        {"/config/configs/analytics/ios", {"googleAnalytic", "googleTrackerId"}},
        {"/config/configs/analytics/android", {"googleAnalytic", "googleTrackerId"}},
        {"/config/configs/iap", {"googlePlayLicense"}},
        {"/config/configs/iap/product", {"type", "id", "val", "price"}},
    };
    for (const char* el : {"loginUrl", "redirectUri", "logoutUrl", "logoutRedirctUrl", "inviteFriendsUrl",
                           "inviteFriendsRedirctUrl"})
        rows.push_back({std::string("/config/configs/facebookLoginUrl/") + el, {}});
    // Two devices by two systems give four ad blocks, each adding three rows: the block itself,
    // adMob and adMobPage.
    for (const char* device : {"pad", "phone"}) {
        for (const char* os : {"adIOS", "adAndroid"}) {
            std::string base = std::string("/config/configs/ads/") + device + "/" + os;
            rows.push_back({base, {"lobbyType", "gameType"}});
            rows.push_back({base + "/adMob", {"adMobPublishId"}});
            rows.push_back({base + "/adMobPage", {"adMobPublishId", "percent"}});
        }
    }
    for (const char* os : {"ios", "android"})
        rows.push_back({std::string("/config/configs/offerWall/") + os + "/tapjoy", {"state", "appid", "key"}});
    for (const auto& r : rows) {
        auto n = node(r.path);
        // A missing element ends the test at once, while missing attributes are all listed for
        // their element. Only presence counts here, so an attribute with an empty value passes.
        ASSERT_TRUE(n) << r.path;
        for (const auto& a : r.attrs) EXPECT_TRUE(n.attribute(a.c_str())) << r.path << " @" << a;
    }
}

TEST_F(MobileConfigXml, ShipsTheFixedValues) {
    EXPECT_EQ(attr("/config/configs/upgrade", "minClientVer"), "1100200000") << "version 1.10.2";
    EXPECT_EQ(attr("/config/configs/upgrade", "minEngineVer"), "1");
    EXPECT_EQ(attr("/config/configs/upgrade", "currAndroidClientVer"), "1100500000") << "version 1.10.5";
    EXPECT_EQ(attr("/config/configs/upgrade", "currIosClientVer"), "1100500000");
    EXPECT_EQ(text("/config/configs/upgrade/tips"), "There has new Version, upgrade ?");
    // attr() returns text, so these are exact string matches and "06" would not pass for "6".
    EXPECT_EQ(attr("/config/configs/rate", "gameStep"), "6");
    EXPECT_EQ(attr("/config/configs/rate", "firstTaskId"), "5");
    EXPECT_EQ(attr("/config/configs/rate", "taskStep"), "5");
    EXPECT_EQ(attr("/config/configs/rate", "dailyTaskStep"), "10");
    EXPECT_EQ(attr("/config/configs/analytics/ios", "googleAnalytic"), "1");
    EXPECT_EQ(attr("/config/configs/analytics/android", "googleAnalytic"), "1");
    for (const char* device : {"pad", "phone"}) {
        for (const char* os : {"adIOS", "adAndroid"}) {
            std::string base = std::string("/config/configs/ads/") + device + "/" + os;
            EXPECT_EQ(attr(base, "lobbyType"), "1") << base;
            EXPECT_EQ(attr(base, "gameType"), "1") << base;
            EXPECT_EQ(attr(base + "/adMobPage", "percent"), "50") << base;
        }
    }
}

TEST_F(MobileConfigXml, DiamondPacksAreTheSixOfTheStore) {
    struct Pack {
        const char* val;
        const char* price;
    };
    // The order matters, because the products are matched to this list by position.
    const Pack packs[] = {{"200", "$1.99"},   {"525", "$4.99"},   {"1100", "$9.99"},
                          {"1800", "$14.99"}, {"2600", "$19.99"}, {"7500", "$49.99"}};
    auto products = mobile_->doc.select_nodes("/config/configs/iap/product");
    // Fatal, because packs[i] is read for each product and a seventh would run past the array.
    ASSERT_EQ(products.size(), std::size(packs));
    size_t i = 0;
    for (const auto& p : products) {
        auto n = p.node();
        EXPECT_STREQ(n.attribute("type").as_string(), "1") << "shop item type of diamonds";
        EXPECT_STREQ(n.attribute("val").as_string(), packs[i].val);
        EXPECT_STREQ(n.attribute("price").as_string(), packs[i].price);
        // Android offers the lower-cased id; the purchase service knows a pack by its leading "d".
        std::string id = n.attribute("id").as_string();
        ASSERT_FALSE(id.empty());
        // tolower needs a value in the unsigned char range, and a plain char may be negative.
        EXPECT_EQ(std::tolower(static_cast<unsigned char>(id[0])), 'd') << id;
        ++i;
    }
}

TEST_F(MobileConfigXml, SocialPagesHaveTheShapeTheWebViewExpects) {
    const std::string base = "/config/configs/facebookLoginUrl/";
    std::string login = text(base + "loginUrl");
    // Looks for the pieces rather than the whole address, which leaves the host and the
    // application id open.
    for (const char* part : {"/dialog/oauth", "display=touch", "client_id=", "type=user_agent",
                             "redirect_uri=", "/Pool/login.jsp"})
        EXPECT_NE(login.find(part), std::string::npos) << part;
    // The path and the fragment are fixed here, while the host in front of them is not.
    EXPECT_TRUE(endsWith(text(base + "redirectUri"), "/Pool/login.jsp#access_token="));
    std::string logout = text(base + "logoutUrl");
    EXPECT_NE(logout.find("/logout.php"), std::string::npos);
    EXPECT_NE(logout.find("next="), std::string::npos);
    EXPECT_TRUE(endsWith(logout, "&access_token=")) << "the token is appended";
    EXPECT_TRUE(endsWith(text(base + "logoutRedirctUrl"), "/Pool/logout.jsp"));
    std::string invite = text(base + "inviteFriendsUrl");
    for (const char* part : {"/dialog/apprequests", "app_id=", "redirect_uri=", "display=touch"})
        EXPECT_NE(invite.find(part), std::string::npos) << part;
    EXPECT_TRUE(endsWith(text(base + "inviteFriendsRedirctUrl"), "/Pool/inviteSuccess.jsp"));
}
