/*
 * Checks the shop data without opening the shop dialog, through its three inputs: pack lists
 * parsed from XML, store prices given as JSON, and the shop record answered by the scripted
 * server. Packs must be configured before store prices arrive, as prices only amend packs already
 * known. The load tests also follow the player's waiting sync records: getShopVo posts them,
 * postedIds names those under way, and the answer either confirms or releases them. The edition is
 * a fixture member read through a callback, so a test can change it without building a new proxy.
 */
#include <pugixml.hpp>

#include "ShopFixture.h"

namespace shoptest {
namespace {

using ShopData = ShopFixture;

// The returned section holds node handles that point into the document, so the caller's document
// must outlive every use of the section.
ConfigSection section(pugi::xml_document& doc, const char* xml) {
    EXPECT_TRUE(doc.load_string(xml));
    return ConfigSection{{doc.first_child()}, 0, {}};
}

// Two of the five products are bad, each in one way only: one has an empty id, the other a
// negative value.
constexpr const char* kIap = R"(<iap googlePlayLicense="TUlJQmlq">
  <product type="1" id="D002" val="200" price="$1.99"/>
  <product type="1" id="D005" val="525" price="$4.99"/>
  <product type="1" id="" val="100" price="$0.99"/>
  <product type="1" id="D666" val="-5" price="$0.01"/>
  <product type="1" id="D010" val="1100" price="$9.99"/>
</iap>)";

TEST_F(ShopData, PacksPerEdition) {
    pugi::xml_document doc;
    // Has to be set before the packs are read, because the edition decides how their ids are
    // stored.
    edition = ShopDatasProxy::Edition::Android;
    shop->initIAP(section(doc, kIap));
    // Android offers the packs under their lower-case ids; the bad ones are dropped and logged.
    EXPECT_EQ(shop->getIAPProductIds(), (std::vector<std::string>{"d002", "d005", "d010"}));
    EXPECT_EQ(shopErrors().size(), 2u);
    EXPECT_EQ(shop->getIapPayValByProductId("d005"), "$4.99");
    // The lookup does not fold case: once the ids are stored in lower case, the spelling of the
    // configuration finds nothing.
    EXPECT_EQ(shop->getIapPayValByProductId("D005"), std::nullopt);
    EXPECT_EQ(shop->googlePlayLicense(), "TUlJQmlq");
    ASSERT_EQ(shop->shopDiamondItems().size(), 3u);
    EXPECT_EQ(shop->shopDiamondItems()[1]->type, 1);
    EXPECT_EQ(shop->shopDiamondItems()[1]->value, 525);
    EXPECT_EQ(shop->shopDiamondItems()[1]->price, "$4.99");
    // Goes through all collected lines, the player's included, not only those that shopErrors
    // picks out.
    for (const auto& e : errors)
        EXPECT_EQ(e.find("TUlJQmlq"), std::string::npos) << "the key is never logged";

    // The PC edition keeps the ids as written; a second reading replaces both lists.
    edition = ShopDatasProxy::Edition::Pc;
    pugi::xml_document pc;
    shop->initFacebookPay(
        section(pc, R"(<facebookPay><product type="1" id="D002" val="200" price="$1.99"/></facebookPay>)"));
    EXPECT_EQ(shop->getIAPProductIds(), (std::vector<std::string>{"D002"}));
    EXPECT_EQ(shop->shopDiamondItems().size(), 1u);
}

TEST_F(ShopData, StorePricesReplaceOnlyThePacksTheyDescribe) {
    pugi::xml_document doc;
    shop->initIAP(section(doc, kIap));
    // Each detail is a string that itself holds JSON and is parsed a second time. The three cases
    // are a readable one, one that does not parse, and a readable one for an id that is not among
    // the packs.
    nlohmann::json info = {{"details",
                            {{"d005", R"({"productId":"d005","price":"4,99 €"})"},
                             {"d010", "not json"},
                             {"unknown", R"({"price":"$1"})"}}}};
    shop->finishGooglePlayIabInfo(info);
    EXPECT_EQ(shop->getIapPayValByProductId("d002"), "$1.99");
    EXPECT_EQ(shop->getIapPayValByProductId("d005"), "4,99 €");
    // The new price must reach both the lookup by id and the item that the dialog draws.
    EXPECT_EQ(shop->shopDiamondItems()[1]->price, "4,99 €");
    EXPECT_EQ(shop->getIapPayValByProductId("d010"), "$9.99")
        << "an unreadable detail keeps the configured price";
    // The detail is kept as its raw text. Nothing is kept for d002, which got none, nor for the id
    // that names no pack.
    EXPECT_EQ(shop->getGoogleIabDetailByProductId("d005"), R"({"productId":"d005","price":"4,99 €"})");
    EXPECT_EQ(shop->getGoogleIabDetailByProductId("d002"), std::nullopt);
    EXPECT_EQ(shop->getGoogleIabDetailByProductId("unknown"), std::nullopt);

    shop->finishGooglePlayIabInfo(nlohmann::json::array());  // no details at all: nothing changes
    EXPECT_EQ(shop->getIapPayValByProductId("d005"), "4,99 €");
    // This call takes another shape: the ids stand at the top level and the price sits in a nested
    // object, not in a string.
    shop->finishIapInfo({{"d002", {{"productData", {{"price", "$2.09"}}}}}});
    EXPECT_EQ(shop->getIapPayValByProductId("d002"), "$2.09");
}

TEST_F(ShopData, DiamondsOnSaleByEditionAndAccount) {
    struct Case {
        ShopDatasProxy::Edition edition;
        const char* userId;
        bool sells;
    };
    const Case cases[] = {{ShopDatasProxy::Edition::Pc, "100123", true},
                          {ShopDatasProxy::Edition::Pc, "400123", false},
                          {ShopDatasProxy::Edition::Pc, "555", false},
                          {ShopDatasProxy::Edition::Ios, "555", true},
                          {ShopDatasProxy::Edition::Android, "555", true}};
    // One proxy serves all the cases. Account 555 is refused on PC but may buy on both mobile
    // editions, so neither the edition nor the account decides alone.
    for (const auto& c : cases) {
        edition = c.edition;
        setSelf(c.userId, 0, 0, 5);
        EXPECT_EQ(shop->isSupportBuyDiamonds(), c.sells) << c.userId;
    }
}

TEST_F(ShopData, LoadCarriesTheWaitingRecordsAndKeepsTheItems) {
    auto rec = std::make_shared<SyncDatasVo>();
    rec->dataType = 101;
    rec->setHash("h1");
    player->addSyncDatas({rec});
    ASSERT_TRUE(server->faultPending(500));  // its own post failed: the record waits for the next
    // Counted after the record's own failed post, so the one extra request is the shop load.
    const size_t before = server->count();
    shop->getShopVo();
    ASSERT_EQ(server->count(), before + 1);
    EXPECT_EQ(server->last().method, "getShopVo1502");
    EXPECT_EQ(shop->postedIds(), (std::vector<std::string>{"h1"}));

    auto vo = record();
    vo->goldenCoins.push_back(item(2, "", 5, 5));   // no id
    vo->aimTools.push_back(item(5, "neg", 1, -3));  // negative price
    // The price of this cue is fine; the negative charge alone must get it dropped.
    auto badCue = cue("cueBad", 10, 0);
    badCue->charge = -1;
    vo->cues.push_back(badCue);
    // The answer names the record again, which is what lets the player delete it from the store.
    vo->syncDatas = {rec};
    answerShop(vo);
    EXPECT_TRUE(shop->postedIds().empty());
    EXPECT_TRUE(player->storedSyncDatas().empty()) << "the answered record is confirmed";
    EXPECT_EQ(shopErrors().size(), 3u) << "each dropped item is logged";
    auto* got = lastBody<std::shared_ptr<ShopWithCuesVo>>(F::GET_SHOP_VO_SUCCESS);
    ASSERT_TRUE(got && *got);
    // Five coin packs, four aim tools and three cues went in with one bad entry each, leaving
    // four, three and two.
    EXPECT_EQ((*got)->goldenCoins.size(), 4u);
    EXPECT_EQ((*got)->aimTools.size(), 3u);
    ASSERT_EQ(cuesHanded.size(), 2u);
    EXPECT_EQ(cuesHanded[0]->productId, "cue1002");
    ASSERT_TRUE(shop->getShopItemVoByProductId("G5500"));
    EXPECT_EQ(shop->getShopItemVoByProductId("G5500")->value, 5500);
    EXPECT_TRUE(shop->getShopItemVoByProductId("gAim050"));
    EXPECT_EQ(shop->getShopItemVoByProductId("H1"), shop->heartItemVo());
    EXPECT_FALSE(shop->getShopItemVoByProductId("cue1002")) << "cues live in the cue inventory";
    EXPECT_FALSE(shop->getShopItemVoByProductId("neg"));
}

TEST_F(ShopData, FailedLoadReleasesTheRecordsForTheNextPost) {
    auto rec = std::make_shared<SyncDatasVo>();
    rec->dataType = 101;
    rec->setHash("h2");
    player->addSyncDatas({rec});
    ASSERT_TRUE(server->faultPending(500));
    // Every round posts the same record again, so each failure must both release it and leave it
    // stored. A round that lost it would break the check at the start of the next.
    for (int kind = 0; kind < 3; ++kind) {
        shop->getShopVo();
        ASSERT_EQ(shop->postedIds(), (std::vector<std::string>{"h2"})) << kind;
        if (kind == 0) server->faultPending(500);
        if (kind == 1) server->answerPending(RemoteValue(), -1);  // the log-in was lost
        if (kind == 2) answerShop(nullptr);                       // no record
        EXPECT_TRUE(shop->postedIds().empty()) << kind;
        EXPECT_EQ(player->storedSyncDatas().size(), 1u) << kind;
    }
    // The fault and the lost log-in make the two faults; the empty answer counts as the one
    // success.
    EXPECT_EQ(notes->countOf(F::GET_SHOP_VO_FAULT), 2u);
    EXPECT_EQ(notes->countOf(F::GET_SHOP_VO_SUCCESS), 1u) << "an empty answer still answers, with no record";
    // Released records go again with the next load.
    shop->getShopVo();
    EXPECT_EQ(shop->postedIds(), (std::vector<std::string>{"h2"}));
}

}  // namespace
}  // namespace shoptest
