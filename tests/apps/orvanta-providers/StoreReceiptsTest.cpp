// The store stand-in and the lobby's receipt check together: the person at the browser buys a
// pack on the store's page, the store signs the purchase record, and the lobby credits a good new
// receipt once, answers -7 for an order credited before and refuses anything else.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../../server/lobby/LobbyTestSupport.h"
#include "ProviderServer.h"
#include "StoreKey.h"
#include "StoreSite.h"
#include "TestBrowser.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/store/StoreReceipt.h"

using platform::AmfValue;
using platform::WebAddress;
using testsupport::TestBrowser;
using json = nlohmann::json;

namespace {

// The tests read this address out of the 302's location and never load it, so nothing has to
// listen there.
constexpr const char* kReturn = "http://127.0.0.1:9/store-return";

class StoreReceipts : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        stand = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(stand) << error;
        // An ofstream does not create directories, so the lobby's directory has to exist before
        // the license is written into it.
        std::filesystem::create_directories(lobby.dir);
        license = lobby.dir / "store-license.txt";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the lobby starts.
        std::ofstream(license) << stand->storeLicense() << "\n";
        lobby.options.storeLicenseFile = license;
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        device = std::make_unique<lobbytest::TestDevice>(lobby.port, "device-store");
        ASSERT_EQ(device->login().command, 0);
    }
    void TearDown() override {
        lobby.stop();
        stand.reset();
    }
    std::string store(const std::string& path) const { return stand->storeBase() + path; }

    // Returns the page whatever its status, so the tests of refused requests use it as well and
    // check the status themselves.
    TestBrowser::Page buyPage(const std::string& account, const std::string& product,
                              const std::string& back = kReturn) {
        return browser.get(store(
            "/store/buy?" +
            WebAddress::buildQuery({{"account", account}, {"product", product}, {"redirect_uri", back}})));
    }
    // Buys product as account on the store's page; the order id.
    std::string buy(const std::string& account, const std::string& product) {
        // Opens the page and submits its form. The checks here do not stop the test, so a failed
        // purchase ends in an empty order id; a caller that depends on the id has to check it.
        auto page = buyPage(account, product);
        EXPECT_EQ(page.status, 200) << page.body;
        auto done = browser.submit(page, {{"decision", "buy"}});
        EXPECT_EQ(done.status, 302);
        // The browser leaves the redirect unfollowed, so the order id is taken from its location.
        // An unreadable location or a missing order field both give an empty string.
        auto a = WebAddress::parse(done.location);
        return WebAddress::value(WebAddress::parseQuery(a ? a->query : ""), "order").value_or("");
    }
    json receipt(const std::string& account, const std::string& order) {
        auto page = browser.get(store("/store/orders/" + order + "?account=" + account));
        EXPECT_EQ(page.status, 200) << page.body;
        // With exceptions turned off, text that is not JSON gives a discarded value instead of
        // throwing.
        return json::parse(page.body, nullptr, false);
    }
    std::shared_ptr<billiard::IapVo> validate(const std::string& receiptText) {
        return device->call("shopRomting", "validGooglePlayReceipt", {AmfValue(receiptText), AmfValue()})
            .as<billiard::IapVo>();
    }
    int32_t diamonds() {
        auto self = device->call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
        // An answer that is not a user record gives -1 instead of a null dereference.
        return self ? self->diamond : -1;
    }

    std::unique_ptr<providers::ProviderServer> stand;
    lobbytest::TestLobby lobby{"store-receipts"};
    std::filesystem::path license;
    // Tied to the port the lobby had when this was built, so a test that restarts the lobby has to
    // make a new one.
    std::unique_ptr<lobbytest::TestDevice> device;
    TestBrowser browser;
};

}  // namespace

TEST_F(StoreReceipts, ThePurchasePageOffersBuyAndCancelForTheStoresOwnPacks) {
    auto page = buyPage("dev-1", "d005");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("525 Diamonds"), std::string::npos);
    EXPECT_NE(page.body.find("$4.99"), std::string::npos);
    auto form = TestBrowser::form(page.body);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->action, "/store/buy");
    // The vectors are compared whole, so a third button or a changed order fails too.
    EXPECT_EQ(form->buttons, (std::vector<std::pair<std::string, std::string>>{{"decision", "buy"},
                                                                               {"decision", "cancel"}}));
    auto cancelled = browser.submit(page, {{"decision", "cancel"}});
    EXPECT_EQ(cancelled.status, 302);
    EXPECT_EQ(cancelled.location, std::string(kReturn) + "?error=cancelled");
    // Cancelling has already used up this page's form, so even a buy from the same page is
    // refused.
    EXPECT_EQ(browser.submit(page, {{"decision", "buy"}}).status, 400) << "a page's form counts once";

    struct Case {
        const char* name;
        std::string account, product, back;
        int status;
    };
    // Each case spoils one field of a request that otherwise works. A well-formed but unknown pack
    // gives 404; a bad account or return address gives 400.
    for (const Case& c :
         {Case{"unknown pack", "dev-1", "d999", kReturn, 404}, Case{"no account", "", "d005", kReturn, 400},
          Case{"odd account", "a b<", "d005", kReturn, 400},
          Case{"return elsewhere", "dev-1", "d005", "http://example.com/steal", 400},
          Case{"return with a fragment", "dev-1", "d005", "http://127.0.0.1:9/r#x", 400}}) {
        auto p = buyPage(c.account, c.product, c.back);
        EXPECT_EQ(p.status, c.status) << c.name;
        EXPECT_EQ(p.body.find("<script"), std::string::npos) << c.name;
    }
    // The refusal page must not repeat the account as live markup.
    auto markup = buyPage("<b>x</b>", "d005");
    EXPECT_EQ(markup.status, 400);
    EXPECT_EQ(markup.body.find("<b>x</b>"), std::string::npos);
}

TEST_F(StoreReceipts, AGoodReceiptIsCreditedOnceAndConsumedPurchasesLeaveTheQueue) {
    const std::string order = buy("dev-1", "d005");
    ASSERT_FALSE(order.empty());
    // The ids choose which packs are described, not which purchases are listed: the later requests
    // with empty ids still answer with a purchases list.
    auto waiting = json::parse(browser.get(store("/store/products?account=dev-1&ids=d002,d005")).body);
    ASSERT_EQ(waiting["purchases"].size(), 1u);
    EXPECT_EQ(waiting["details"]["d005"]["price"], "$4.99");
    EXPECT_TRUE(
        json::parse(browser.get(store("/store/products?account=dev-2&ids=")).body)["purchases"].empty())
        << "another account's purchases stay its own";
    EXPECT_EQ(browser.get(store("/store/orders/" + order + "?account=dev-2")).status, 404);

    const json r = receipt("dev-1", order);
    // The order page and the waiting list must hand out the same receipt, so either one can be
    // sent to the lobby.
    EXPECT_EQ(r, waiting["purchases"][0]);
    const int32_t before = diamonds();
    auto first = validate(r.dump());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 0);
    EXPECT_EQ(first->productId, "d005");
    EXPECT_EQ(first->val, 525);
    EXPECT_EQ(diamonds(), before + 525);

    // The same text a second time is recognised by its order: status -7, a value of 0, and the
    // balance stays at before + 525 instead of reaching before + 1050.
    auto again = validate(r.dump());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, -7);
    EXPECT_EQ(again->val, 0);
    EXPECT_EQ(diamonds(), before + 525);

    // The token needed for consuming is inside the signed record, so the receipt text is parsed to
    // reach it. Crediting did not consume the purchase; that is a separate request to the store.
    auto record = platform::StoreReceipt::fromReceiptText(r.dump());
    ASSERT_TRUE(record);
    auto consume = [&](const std::string& account, const std::string& token) {
        return browser.post(store("/store/consume"), {{"account", account}, {"token", token}}).status;
    };
    // The order matters. The wrong account tries while the purchase is still waiting, so its 404
    // is due to the account; the last 404 comes after the owner's 200 and shows that the purchase
    // has gone.
    EXPECT_EQ(consume("dev-2", record->purchaseToken), 404);
    EXPECT_EQ(consume("dev-1", record->purchaseToken), 200);
    EXPECT_EQ(consume("dev-1", record->purchaseToken), 404);
    EXPECT_TRUE(
        json::parse(browser.get(store("/store/products?account=dev-1&ids=")).body)["purchases"].empty());
}

TEST_F(StoreReceipts, EditedUnsignedAndForeignReceiptsAreRefused) {
    const json good = receipt("dev-1", buy("dev-1", "d002"));
    // Changes a copy, so every case starts from the untouched good receipt.
    auto edited = [&](auto change) {
        json r = good;
        change(r);
        return r.dump();
    };
    // Signs properly, but does not belong to the license the lobby was given.
    auto otherKey = providers::StoreKey::loadOrCreate({}, nullptr);
    ASSERT_TRUE(otherKey);
    const std::string data = good["receipt"]["data"];
    std::string bigger = data;
    // Only the pack id inside the signed text changes, four characters for four, and the old
    // signature stays. If the id were not found, replace would throw and the test would fail.
    bigger.replace(bigger.find("d002"), 4, "d050");
    struct Case {
        const char* name;
        std::string receipt;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{not json"},
        {"no record", R"({"productId":"d002"})"},
        {"unsigned", edited([](json& r) { r["receipt"].erase("signature"); })},
        {"empty signature", edited([](json& r) { r["receipt"]["signature"] = ""; })},
        {"record edited to a bigger pack", edited([&](json& r) { r["receipt"]["data"] = bigger; })},
        {"outer product changed", edited([](json& r) { r["productId"] = "d050"; })},
        {"signed by another key",
         edited([&](json& r) { r["receipt"]["signature"] = *otherKey->sign(data); })},
        {"signature of another record", edited([&](json& r) {
             // A real signature from the right store, but made over the d005 record while the data
             // is still the d002 one.
             r["receipt"]["signature"] = receipt("dev-1", buy("dev-1", "d005"))["receipt"]["signature"];
         })},
    };
    // Taken after the cases are built. The extra d005 purchase among them is made at the store
    // only and credits nothing in the lobby.
    const int32_t before = diamonds();
    for (const Case& c : cases) {
        auto a = validate(c.receipt);
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->status, -1) << c.name;
        EXPECT_EQ(a->val, 0) << c.name;
    }
    EXPECT_EQ(diamonds(), before);
    for (const auto& line : lobby.logs())
        EXPECT_EQ(line.find(data), std::string::npos) << "no receipt in a log";
    // Sent last on purpose: status 0 shows that the refused variants of this order did not mark it
    // as credited.
    EXPECT_EQ(validate(good.dump())->status, 0) << "the good one still pays";
}

TEST_F(StoreReceipts, WithoutTheStoresKeyOrItsPackEveryReceiptIsRefused) {
    const json good = receipt("dev-1", buy("dev-1", "d010"));
    // The lobby is stopped before its options change, and the receipt was bought beforehand, so
    // only the missing license can explain the refusal.
    lobby.stop();
    lobby.options.storeLicenseFile.clear();
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    device = std::make_unique<lobbytest::TestDevice>(lobby.port, "device-store");
    ASSERT_EQ(device->login().command, 0);
    EXPECT_EQ(validate(good.dump())->status, -1);

    lobby.stop();
    // Opening the stream empties the file first, so this line replaces the good key. An absent
    // license lets the lobby start and refuse receipts; an unreadable one keeps it from starting.
    std::ofstream(license) << "not a key\n";
    lobby.options.storeLicenseFile = license;
    EXPECT_FALSE(lobby.start()) << "a license that does not decode stops the server";
    EXPECT_NE(lobby.startError.find("--store-license"), std::string::npos) << lobby.startError;
}

TEST_F(StoreReceipts, TheKeyAndTheOrdersOutliveARestart) {
    auto dir = lobby.dir / "providers";
    providers::ProviderOptions o;
    // Port 0 lets the system choose a free port for each of these three.
    o.socialPort = o.weiboPort = o.storePort = 0;
    o.dataDir = dir;
    providers::ProviderServer::Extras e;
    e.quiet = true;
    std::string error;
    auto first = providers::ProviderServer::create(o, e, &error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(first->start(&error)) << error;
    const std::string key = first->storeLicense();
    EXPECT_EQ(key.size(), 392u);
    auto pem = std::filesystem::status(dir / "store-key.pem").permissions();
    // The mask keeps the group and other bits only, so owner-only rights such as 0600 give 0,
    // while 0640 would leave the group's read bit and fail.
    EXPECT_EQ(pem & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    std::ifstream lic(dir / "store-license.txt");
    std::string written;
    lic >> written;
    EXPECT_EQ(written, key);
    stand = std::move(first);
    const std::string order = buy("dev-1", "d015");
    stand.reset();

    auto second = providers::ProviderServer::create(o, e, &error);
    ASSERT_TRUE(second) << error;
    ASSERT_TRUE(second->start(&error)) << error;
    EXPECT_EQ(second->storeLicense(), key);
    stand = std::move(second);
    auto waiting = json::parse(browser.get(store("/store/products?account=dev-1&ids=")).body);
    ASSERT_EQ(waiting["purchases"].size(), 1u);
    auto r = platform::StoreReceipt::fromReceiptText(waiting["purchases"][0].dump());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->orderId, order);
    auto k = platform::StoreSignatureKey::fromBase64(key);
    ASSERT_TRUE(k);
    // The record was signed before the restart and is checked with the license text saved then, so
    // both the key and the signed order have come through unchanged.
    EXPECT_TRUE(k->verify(*r));
}
