// The purchase proxy in the running game's wiring: the mobile mediator's purchase start reaches
// whatever purchase service is registered, and the proxy reads the billing key, the packs and
// their prices from the mobile configuration's iap section, the store's prices once it gave them.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/controller/other/IapWiring.h"
#include "billiard/controller/other/MobileMediator.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/model/GooglePlayIabProxy.h"
#include "billiard/model/MobileProxys.h"
#include "billiard/model/ShopDatasProxy.h"
#include "platform/sdk/RecordingStoreService.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

const char* kMobileConfig = R"(<config><configs>
  <iap googlePlayLicense="CONFIGURED-KEY">
    <product type="1" id="D002" val="200" price="$1.99"/>
    <product type="1" id="D005" val="525" price="$4.99"/>
  </iap></configs></config>)";

struct IapWiringFixture : ::testing::Test {
    void SetUp() override {
        facade().clear();
        ASSERT_TRUE(doc.load_string(kMobileConfig));
        shop = std::make_shared<ShopDatasProxy>();
        ConfigSection iap;
        // An xml_node is only a handle into its document, so doc must live as long as the section
        // kept in the shop; as a member declared before shop it is destroyed after it.
        for (auto n : doc.select_nodes("/config/configs/iap")) iap.nodes.push_back(n.node());
        shop->sections().keep(ConfigProxy::IAP_CONFIG, iap);
        facade().registerProxy(shop);
    }
    void TearDown() override { facade().clear(); }
    VarevedGameFacade& facade() { return VarevedGameFacade::getInstance(); }
    // On Android the product ids come out in lower case, so D002 is expected as d002 there and
    // unchanged elsewhere.
    std::string id(const std::string& configured) const {
        std::string lower = configured;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return CC::IS_ANDROID_VER() ? lower : configured;
    }

    pugi::xml_document doc;
    std::shared_ptr<ShopDatasProxy> shop;
    platform::RecordingStoreService store;
};

}  // namespace

TEST_F(IapWiringFixture, TheMobileMediatorStartsThePurchaseOfTheRegisteredService) {
    facade().registerMediator(
        std::make_shared<MobileMediator>(PlayerWiring::mobileServices(nullptr, nullptr)));
    // With no purchase service registered the request is dropped and not kept for later: d002 is
    // missing from the purchases listed further down.
    F::getInstance().sendNotification(F::START_IAP_PURCHASE, std::string("d002"));
    EXPECT_EQ(MobileProxys::iapProxy(), nullptr);

    auto iap = std::make_shared<GooglePlayIabProxy>(IapWiring::services(&store, ""));
    facade().registerProxy(iap);
    ASSERT_EQ(MobileProxys::iapProxy(), iap.get());
    F::getInstance().sendNotification(F::START_IAP_PURCHASE, std::string("d005"));
    F::getInstance().sendNotification(F::START_IAP_PURCHASE, 7);  // not a product id
    EXPECT_EQ(store.argsOf("purchase"), std::vector<std::vector<std::string>>{{"d005"}});

    facade().removeProxy(GooglePlayIabProxy::NAME);
    // The facade's reference and the test's own both go, so no owner here keeps the proxy alive
    // when iapProxy is asked again.
    iap.reset();
    EXPECT_EQ(MobileProxys::iapProxy(), nullptr);
    F::getInstance().sendNotification(F::START_IAP_PURCHASE, std::string("d002"));
    // This is still the one d005 purchase, so the last request never reached the store.
    EXPECT_EQ(store.count("purchase"), 1u);
}

TEST_F(IapWiringFixture, KeyPacksAndPricesComeFromTheIapSectionThenTheStore) {
    auto s = IapWiring::services(&store, "");
    EXPECT_EQ(s.billingKey(), "CONFIGURED-KEY");
    // A key passed in takes precedence over the configured one; an empty one falls back to the iap
    // section.
    EXPECT_EQ(IapWiring::services(&store, "DEVELOPMENT-KEY").billingKey(), "DEVELOPMENT-KEY");
    EXPECT_EQ(s.productIds(), (std::vector<std::string>{id("D002"), id("D005")}));
    EXPECT_EQ(s.payValByProductId("d005"), "$4.99");
    // No detail exists before the store has answered, so the price above is the configured one.
    EXPECT_FALSE(s.detailByProductId("d005"));
    EXPECT_FALSE(s.payValByProductId("d999"));

    // The d005 detail is itself JSON inside a string, so it takes a second parse to get the price.
    // d002 holds the number 5 instead, and its configured $1.99 stays.
    s.finishIabInfo(nlohmann::json::parse(R"({"details":{"d005":"{\"price\":\"EUR 5,49\"}","d002":5}})"));
    EXPECT_EQ(s.payValByProductId("d005"), "EUR 5,49");
    EXPECT_EQ(s.detailByProductId("d005"), "{\"price\":\"EUR 5,49\"}");
    EXPECT_EQ(s.payValByProductId("d002"), "$1.99") << "a detail that is not a text is ignored";

    facade().removeProxy(ShopDatasProxy::NAME);
    // s was built while the shop was registered, yet now answers empty: the section is looked up
    // when asked, not copied beforehand.
    shop.reset();
    EXPECT_EQ(s.billingKey(), "") << "no section: no key, the store stays off";
    EXPECT_TRUE(s.productIds().empty());
}
