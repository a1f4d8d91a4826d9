/*
 * Checks when the offer wall is available and when a request to show it is passed on. A scripted
 * Device supplies the platform answers through callbacks, the proxy is initialised from a small
 * XML section, and the tests then read its state or the positions it sent. Some conditions are
 * asked again at each query, so changing the Device after init changes the answer.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "billiard/model/OfferWallProxy.h"

using namespace billiard;

namespace {

const std::string kKey = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456";

// Holds the answers the proxy asks for, and records in shown the positions it sends. The defaults
// describe a mobile, non-iOS device on which the wall may appear.
struct Device {
    bool pc = false, ios = false, storeHasWall = true, showAd = true;
    int iosVer = 0;
    std::vector<std::string> shown;

    // The callbacks capture this, so the Device must outlive the proxy and must not be moved. In
    // return, a field changed later is seen at the next call.
    OfferWallProxy::Env env() {
        OfferWallProxy::Env e;
        e.isPc = [this] { return pc; };
        e.isIos = [this] { return ios; };
        e.iosMainVer = [this] { return iosVer; };
        e.storeTypeHasWall = [this] { return storeHasWall; };
        e.showAd = [this] { return showAd; };
        e.sendShow = [this](const std::string& pos) { shown.push_back(pos); };
        return e;
    }
};

// The returned node points into doc, so the caller has to keep doc alive while using it. The
// values are pasted in without escaping and must not contain quotes or markup characters.
pugi::xml_node section(pugi::xml_document& doc, const std::string& state, const std::string& appid,
                       const std::string& key) {
    const std::string xml = "<android><tapjoy state=\"" + state + "\" appid=\"" + appid + "\" key=\"" + key +
                            "\"/><flurry state=\"1\"/></android>";
    doc.load_string(xml.c_str());
    return doc.child("android");
}

}  // namespace

TEST(OfferWallProxy, TheWallIsOnOnlyWithStateOneAndBothTexts) {
    struct Case {
        const char* name;
        std::string state, appid, key;
        bool storeHasWall;
        bool ios;
        int iosVer;
        bool on;
    };
    // Rows after the first mostly change one condition, so a failure points to its cause. The two
    // iOS rows mark the boundary: main version 6 has the wall and 5 does not.
    const std::vector<Case> cases = {
        {"state 1", "1", "app-1", kKey, true, false, 0, true},
        {"state 0", "0", "app-1", kKey, true, false, 0, false},
        {"state other", "yes", "app-1", kKey, true, false, 0, false},
        {"no key", "1", "app-1", "", true, false, 0, false},
        {"no app id", "1", "", kKey, true, false, 0, false},
        {"key with a blank", "1", "app-1", "a b", true, false, 0, false},
        {"store type without the wall", "1", "app-1", kKey, false, false, 0, false},
        {"iOS 6", "1", "app-1", kKey, true, true, 6, true},
        {"iOS 5", "1", "app-1", kKey, true, true, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d;
        d.storeHasWall = c.storeHasWall;
        d.ios = c.ios;
        d.iosVer = c.iosVer;
        OfferWallProxy p(d.env());
        pugi::xml_document doc;
        p.init(section(doc, c.state, c.appid, c.key));
        EXPECT_EQ(p.hasOfferWall(), c.on);
        // The id and key must be withheld together with the wall, even when the section itself
        // supplied them.
        EXPECT_EQ(p.tapjoyId().has_value(), c.on);
        EXPECT_EQ(p.tapjoyKey().has_value(), c.on);
        if (c.on) {
            EXPECT_EQ(*p.tapjoyKey(), kKey);
        }
    }
}

TEST(OfferWallProxy, TheAdvertSwitchHidesTheWallAndThePcEditionShowsNothing) {
    Device d;
    OfferWallProxy p(d.env());
    pugi::xml_document doc;
    p.init(section(doc, "1", "app-1", kKey));
    // Flipped after init without calling it again: the advert switch is read at query time and
    // does not discard the loaded id and key.
    d.showAd = false;
    EXPECT_FALSE(p.hasOfferWall());
    d.showAd = true;
    p.showOfferWall(OfferWallProxy::TAPJOY_OFFERWALL_POS_SHOP);
    EXPECT_EQ(d.shown, std::vector<std::string>{"shopOfferWall"});
    // With pc set, the second request must send nothing, so the count stays at the one entry from
    // the shop.
    d.pc = true;
    p.showOfferWall(OfferWallProxy::TAPJOY_OFFERWALL_POS_LOBBY);
    EXPECT_EQ(d.shown.size(), 1u);
    // The PC edition's web wall follows the account, set from outside.
    OfferWallProxy pc(d.env());
    EXPECT_FALSE(pc.hasOfferWall());
    pc.setHasOfferWall(true);
    EXPECT_TRUE(pc.hasOfferWall());
    pc.init(pugi::xml_node());
    EXPECT_TRUE(pc.hasOfferWall()) << "the mobile section does not switch the web wall off";
    // Both proxies are still alive here, and the static accessor gives the one constructed later.
    EXPECT_EQ(OfferWallProxy::proxy(), &pc);
}
