// Purchases with diamonds and gold coins move the server's balance; payments stay refused.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace {

using lobbytest::list;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using lobbytest::write;
using platform::AmfValue;

// Runs shop, cue and heart purchases against a lobby started anew for each test and compares the
// balances the server reports afterwards. SetUp logs one device in, so a test body begins with
// 1000 coins, 10 diamonds, full hearts and aim tools {1, 2, 3}. buy() sends a request with false
// balances in it, and self() asks the server again, independently of the purchase reply. Tests
// that need another starting point first post sync records, which use up hearts or add coins, and
// only then buy.
struct ShopFixture : ::testing::Test {
    void SetUp() override {
        // A fatal assertion in SetUp makes gtest skip the test body, so no test goes on with a
        // null or logged-out device.
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        device = std::make_unique<TestDevice>(lobby.port, "device-shop");
        ASSERT_EQ(device->login().command, 0);
    }
    // A refused purchase is still a successful call: the command stays 0 and the refusal is in the
    // status of the returned object. EXPECT is used because ASSERT needs a function that returns
    // void.
    std::shared_ptr<billiard::BuyAtShopVo> buy(const std::string& product, int32_t money,
                                               std::vector<int32_t> used = {}) {
        billiard::BuyAtShopVo req;
        req.productId = product;
        req.moneyType = money;
        req.diamonds = 99999;  // what the client says it has counts for nothing
        req.goldenCoin = 99999;
        req.usedAimTools = std::move(used);
        auto a = device->call("otherRomting", "buyShopItemNew", {write(req), AmfValue("1.24.1")}, false);
        EXPECT_EQ(a.command, 0);
        return a.as<billiard::BuyAtShopVo>();
    }
    std::shared_ptr<billiard::UserInfoVo> self() {
        return device->call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
    }
    // Members are destroyed in reverse order, so the device goes before the lobby whose port it
    // was given.
    TestLobby lobby;
    std::unique_ptr<TestDevice> device;
};

TEST_F(ShopFixture, ACoinPurchaseMovesTheServerBalanceAndIsRefusedWhenShort) {
    auto got = buy("G1000", 1);  // 1000 gold coins for 10 diamonds
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 0);
    EXPECT_EQ(got->buyCount, 1000);
    EXPECT_EQ(got->moneyType, 1);
    EXPECT_EQ(got->moneyVal, 10);
    ASSERT_TRUE(got->userinfoVo);
    EXPECT_EQ(got->userinfoVo->coin, 2000);
    EXPECT_EQ(got->userinfoVo->diamond, 0);
    EXPECT_EQ(self()->coin, 2000);

    // The first purchase left 0 diamonds, so the same request now fails although it claims 99999.
    auto refused = buy("G1000", 1);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->status, 0);
    EXPECT_EQ(self()->coin, 2000);
    EXPECT_EQ(self()->diamond, 0);
}

TEST_F(ShopFixture, EachItemIsPaidInTheMoneyTheServerPricesItIn) {
    // Expected state after one purchase by a new account; refused rows keep the starting balance.
    // In the first row 1000 - 300 leaves 700 coins, and silver, the second aim tool, goes from 2
    // to 3.
    struct Case {
        const char* product;
        int32_t money;
        int32_t status;
        int32_t coins, diamonds;
        std::vector<int32_t> aims;
    };
    const Case cases[] = {
        {"AS1", 2, 0, 700, 10, {1, 3, 3}},        // a silver aim tool for 300 coins
        {"AS1", 1, 0, 1000, 7, {1, 3, 3}},        // or 3 diamonds
        {"AB1", 1, -1, 1000, 10, {1, 2, 3}},      // bronze has no diamond price
        {"AG1", 2, -1, 1000, 10, {1, 2, 3}},      // golden has no coin price
        {"cue1", 1, -1, 1000, 10, {1, 2, 3}},     // cues go through buyCue
        {"nothing", 1, -1, 1000, 10, {1, 2, 3}},  // an unknown product
        {"G1000", 3, -1, 1000, 10, {1, 2, 3}},    // an unknown money type
        {"H1", 1, -3, 1000, 10, {1, 2, 3}},       // hearts already full
    };
    for (const auto& c : cases) {
        // The device id joins product and money type, so each row gets an untouched account. Two
        // rows with the same pair would share one and see each other's changes.
        TestDevice fresh(lobby.port, std::string("shop-") + c.product + std::to_string(c.money));
        ASSERT_EQ(fresh.login().command, 0);
        billiard::BuyAtShopVo req;
        req.productId = c.product;
        req.moneyType = c.money;
        auto got = fresh.call("otherRomting", "buyShopItemNew", {write(req), AmfValue("")})
                       .as<billiard::BuyAtShopVo>();
        // Refusals must carry the user info too, because the balance checks below read it for
        // every row.
        ASSERT_TRUE(got && got->userinfoVo) << c.product;
        EXPECT_EQ(got->status, c.status) << c.product;
        EXPECT_EQ(got->userinfoVo->coin, c.coins) << c.product;
        EXPECT_EQ(got->userinfoVo->diamond, c.diamonds) << c.product;
        EXPECT_EQ(got->userinfoVo->aimTools, c.aims) << c.product;
    }
}

TEST_F(ShopFixture, HeartsAreSoldOneDiamondEachUpToTheMaximum) {
    // two local games cost two hearts
    device->call("otherRomting", "postSyncDatas191",
                 {list({lobbytest::syncRecord(121, AmfValue(), "h1", "100101"),
                        lobbytest::syncRecord(121, AmfValue(), "h2", "100101")})});
    ASSERT_EQ(self()->heart, 3);
    // The request names no quantity. The server fills the hearts up to 5: with 3 left it sells 2
    // for 2 diamonds, and 10 - 2 leaves 8.
    auto got = buy("H1", 1);
    EXPECT_EQ(got->status, 0);
    EXPECT_EQ(got->buyCount, 2);
    EXPECT_EQ(got->moneyVal, 2);
    EXPECT_EQ(got->userinfoVo->heart, 5);
    EXPECT_EQ(got->userinfoVo->diamond, 8);
}

TEST_F(ShopFixture, HeartsComeBackWithTime) {
    device->call("otherRomting", "postSyncDatas191",
                 {list({lobbytest::syncRecord(121, AmfValue(), "h", "100101")})});
    auto spent = self();
    ASSERT_EQ(spent->heart, 4);
    ASSERT_TRUE(spent->recoverHeartAt);
    // A heart returns after 600000 ms, ten minutes. The test looks one millisecond before that and
    // then at the exact moment, which must already count.
    lobby.clock.advance(600000 - 1);
    EXPECT_EQ(device->call("otherRomting", "checkUserHeart").as<billiard::UserInfoVo>()->heart, 4);
    lobby.clock.advance(1);
    auto back = device->call("otherRomting", "checkUserHeart").as<billiard::UserInfoVo>();
    EXPECT_EQ(back->heart, 5);
    EXPECT_FALSE(back->recoverHeartAt);
}

TEST_F(ShopFixture, AimToolsUsedInTheRunningGameAreTakenOffFirst) {
    // The used counts come off kind by kind before the purchase is added: {1, 2, 3} less {1, 0, 2}
    // is {0, 2, 1}, and one silver tool makes it {0, 3, 1}.
    auto got = buy("AS1", 2, {1, 0, 2});
    ASSERT_EQ(got->status, 0);
    EXPECT_EQ(got->userinfoVo->aimTools, (std::vector<int32_t>{0, 3, 1}));
}

TEST_F(ShopFixture, CuesAreBoughtRepairedAndSelected) {
    // With 10 diamonds and 1000 coins both cues are too dear. buyCue has no status field to check
    // here; a refusal is a null message.
    EXPECT_TRUE(device->call("shopRomting", "buyCue", {AmfValue("cue1")}).message.isNull());  // 20 diamonds
    EXPECT_TRUE(device->call("shopRomting", "buyCue", {AmfValue("cue2")}).message.isNull());  // 5000 coins
    billiard::GameRecordVo won;
    won.roomName = "100801";
    // The win of 4000 lifts 1000 coins to 5000, exactly the price of cue2, so the purchase below
    // leaves 0.
    device->call("otherRomting", "postSyncDatas191",
                 {list({lobbytest::syncRecord(231, write(won), "big-win", "100801", 4000, true)})});
    ASSERT_EQ(self()->coin, 5000);
    auto bought = device->call("shopRomting", "buyCue", {AmfValue("cue2")}).as<billiard::UserInfoVo>();
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->coin, 0);
    // The entry starting with 1 holds the owned cue and its charges, the one starting with 6 the
    // selected cue. Buying does not select, so cue0 stays there.
    EXPECT_EQ(bought->cueDatas, "1,cue2,100;6,cue0");
    EXPECT_TRUE(device->call("shopRomting", "buyCue", {AmfValue("cue2")}).message.isNull());  // owned already
    // Each record changes its own part of the cue data: 602 takes 40 charges (100 - 40 = 60), 606
    // replaces the selected cue, and 605 adds the trailing 1.
    device->call("otherRomting", "postSyncDatas191",
                 {list({lobbytest::syncRecord(602, AmfValue("cue2,40"), "use"),
                        lobbytest::syncRecord(606, AmfValue("cue2"), "select"),
                        lobbytest::syncRecord(605, AmfValue("cue2,1"), "auto-off")})});
    EXPECT_EQ(self()->cueDatas, "1,cue2,60,1;6,cue2");
    EXPECT_EQ(self()->rawCueId(), "cue2");
    // repairing 40 of 100 charges costs 40% of 1000 coins, which the player lacks
    EXPECT_TRUE(device->call("shopRomting", "fixCueInShop", {AmfValue("cue2")}).message.isNull());
    auto cues =
        device->call("shopRomting", "getCueShopItemVos", {list({AmfValue("cue2"), AmfValue("nope")})});
    // An unknown id is left out of the answer and does not fail the call: two asked for, one
    // returned.
    EXPECT_EQ(server::CallArgs::items(cues.message).size(), 1u);
}

TEST_F(ShopFixture, PaymentsAreRefused) {
    // The form of a refusal depends on the call: a receipt gets an object with a status, the other
    // calls a plain string or integer.
    auto receipt = device->call("shopRomting", "validGooglePlayReceipt", {AmfValue("{}"), AmfValue()})
                       .as<billiard::IapVo>();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->status, -1);
    EXPECT_EQ(receipt->val, 0);
    EXPECT_EQ(device->call("shopRomting", "startFacebookPay", {AmfValue("D002")}).message, AmfValue(""));
    EXPECT_EQ(device->call("shopRomting", "facebookBuySuccess", {AmfValue("r"), AmfValue("p")}).message,
              AmfValue(int32_t(0)));
    EXPECT_EQ(device->call("shopRomting", "startTrialpay").message, AmfValue(""));
    EXPECT_EQ(device->call("shopRomting", "collectTrialpayReward").message, AmfValue(int32_t(0)));
    EXPECT_EQ(device->call("otherRomting", "getOfferWallDiamonds").message, AmfValue(int32_t(0)));
    EXPECT_EQ(self()->diamond, 10);
}

}  // namespace
