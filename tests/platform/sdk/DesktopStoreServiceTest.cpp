// The desktop store service over its desktop web view against the store stand-in, with the test
// browser playing the person at the purchase page: product information with the purchases still
// waiting, a purchase bought or cancelled, consuming, and what it refuses.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ProviderServer.h"
#include "StoreKey.h"
#include "TestBrowser.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopStoreService.h"
#include "platform/sdk/DesktopWebView.h"
#include "platform/store/StoreReceipt.h"

using platform::DesktopStoreService;
using platform::StoreService;
using testsupport::TestBrowser;
using json = nlohmann::json;

namespace {

// Holds one call of the service's listener, its data kept as text so that each test can parse it
// or compare it as it came.
struct Event {
    std::string type, data;
};

class StoreServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        providers = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(providers) << error;
        http->attach(loop);
        service = make(providers->storeBase());
        service->init(providers->storeLicense(), false);
    }
    void TearDown() override {
        service.reset();
        http.reset();
        providers.reset();
    }
    // Builds a service on the fixture's loop, client and browser. Its events go into the shared
    // list, so a second service made in a test is read through the same next().
    std::unique_ptr<DesktopStoreService> make(const std::string& base) {
        auto log = [this](const std::string& line) { logs.push_back(line); };
        auto s = std::make_unique<DesktopStoreService>(DesktopStoreService::Services{
            loop, *http,
            [this, log] {
                return std::make_unique<platform::DesktopWebView>(
                    platform::DesktopWebView::Services{loop, *http, browser, log});
            },
            base, [this] { return account; }, log});
        s->setListener([this](const std::string& type, const std::string& data) {
            events.push_back({type, data});
        });
        return s;
    }
    template <class Pred>
    bool pumpUntil(Pred pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            loop.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // The next event, after running frames for it.
    Event next() {
        // seen is the index of the first event not yet handed out. With seen at 2 this waits for
        // three events, returns events[2] and moves seen to 3; events that came early are kept for
        // later calls.
        const size_t want = seen + 1;
        EXPECT_TRUE(pumpUntil([&] { return events.size() >= want; }));
        // After a timeout an empty event is returned, which fails the caller's comparison instead
        // of reading past the end of the list.
        if (events.size() < want) return {};
        return events[seen++];
    }
    // The person at the purchase page presses decision.
    Event atThePage(const std::string& product, const std::string& decision) {
        // The person starts waiting before the purchase is asked for, on another thread, because
        // the browser's calls block while this one must run frames until the event comes.
        auto person = std::async(std::launch::async, [&] {
            auto address = browser.waitForOpen(std::chrono::seconds(15));
            if (!address) return TestBrowser::Page{};
            auto page = browser.get(*address);
            if (page.status != 200) return page;
            // Written on the person's thread. Tests read it after atThePage has returned, and so
            // after the wait below has ended that thread.
            pageBody = page.body;
            return browser.follow(browser.submit(page, {{"decision", decision}}));
        });
        service->purchase(product);
        Event e = next();
        // Has to come before the return, as the thread holds decision by reference.
        person.wait();
        return e;
    }
    json productInfo(const std::vector<std::string>& ids) {
        service->getProductInfo(ids, {});
        Event e = next();
        EXPECT_EQ(e.type, StoreService::PRODUCT_INFO_RECEIVED) << e.data;
        // With exceptions turned off, text that is not JSON gives a discarded value, and the
        // checks in the test report it instead of a thrown error.
        return json::parse(e.data, nullptr, false);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop loop{clock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    TestBrowser browser;
    std::unique_ptr<providers::ProviderServer> providers;
    std::unique_ptr<DesktopStoreService> service;
    std::string account = "dev-store-1";
    std::vector<Event> events;
    size_t seen = 0;
    std::vector<std::string> logs;
    std::string pageBody;
};

}  // namespace

TEST_F(StoreServiceTest, ABoughtPackComesBackSignedAndWaitsUntilConsumed) {
    EXPECT_TRUE(service->isSupported());
    json info = productInfo({"d002", "d005", "nope"});
    ASSERT_TRUE(info["details"].is_object());
    ASSERT_TRUE(info["details"]["d005"].is_string()) << "details are JSON texts";
    // The details are parsed twice: the event's data is JSON, and the value under each product is
    // itself a text holding JSON.
    EXPECT_EQ(json::parse(info["details"]["d005"].get<std::string>())["price"], "$4.99");
    // An id the store does not know is left out of the details and does not fail the whole
    // request.
    EXPECT_FALSE(info["details"].contains("nope"));
    EXPECT_TRUE(info["purchases"].empty());

    Event bought = atThePage("d005", "buy");
    ASSERT_EQ(bought.type, StoreService::PURCHASE_SUCCESSFULL) << bought.data;
    EXPECT_NE(pageBody.find("525 Diamonds"), std::string::npos);
    json receipt = json::parse(bought.data);
    EXPECT_EQ(receipt["productId"], "d005");
    auto r = platform::StoreReceipt::fromReceiptText(bought.data);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->user, account);
    // Checks the receipt's signature against the store's public key, independently of the check
    // the service makes.
    EXPECT_TRUE(platform::StoreSignatureKey::fromBase64(providers->storeLicense())->verify(*r));

    // Not consumed: it is among the purchases of the next start.
    info = productInfo({"d005"});
    ASSERT_EQ(info["purchases"].size(), 1u);
    EXPECT_EQ(info["purchases"][0], receipt);

    // consume takes the inner receipt object as text, not the whole of the event's data.
    service->consume("", receipt["receipt"].dump());
    // Waits until the store has recorded the consumption. Asking for the products straight away
    // could be answered before that request arrived and still list the purchase.
    EXPECT_TRUE(pumpUntil([&] { return providers->storeState().unconsumed(account).empty(); }));
    EXPECT_TRUE(productInfo({"d005"})["purchases"].empty());
    for (const auto& line : logs) EXPECT_EQ(line.find(r->purchaseToken), std::string::npos) << line;
}

TEST_F(StoreServiceTest, ACancelledPageIsAPurchaseError) {
    Event e = atThePage("d002", "cancel");
    ASSERT_EQ(e.type, StoreService::PURCHASE_ERROR);
    EXPECT_EQ(json::parse(e.data)["productId"], "d002");
    // The data names both the product and the reason, so a cancelled purchase can be told from
    // other purchase errors.
    EXPECT_EQ(json::parse(e.data)["error"], "cancelled");
    EXPECT_TRUE(providers->storeState().unconsumed(account).empty());
}

TEST_F(StoreServiceTest, ABillingKeyThatDoesNotDecodeTurnsPurchasesOff) {
    auto other = providers::StoreKey::loadOrCreate({}, nullptr);
    // Four ways to be no key: empty, outside the base64 alphabet, base64 that holds just three
    // bytes, and the real licence cut short. The cut is at 200, a multiple of four, so the base64
    // stays well formed and it is the key inside that is incomplete.
    for (const std::string& key : {std::string(), std::string("not base64!"), std::string("QUJD"),
                                   providers->storeLicense().substr(0, 200)}) {
        auto s = make(providers->storeBase());
        s->init(key, true);
        EXPECT_FALSE(s->isSupported()) << key;
    }
    // A good key of another store: the stand-in's records do not verify and are left out.
    service->init(other->publicKeyBase64(), false);
    // A key that decodes is enough to count as supported; whose key it is shows first when a
    // record is verified.
    ASSERT_TRUE(service->isSupported());
    providers->storeState().addOrder(account, "d002", [&](const std::string& d) {
        return providers::StoreKey::loadOrCreate({}, nullptr)->sign(d);
    });
    EXPECT_TRUE(productInfo({"d002"})["purchases"].empty());
    // Calling init again replaces the earlier key, so an empty one turns off a service that was
    // working.
    service->init("", false);
    service->purchase("d002");
    Event e = next();
    EXPECT_EQ(e.type, StoreService::PURCHASE_ERROR);
    EXPECT_TRUE(browser.opened().empty()) << "no page opens without a key";
}

TEST_F(StoreServiceTest, AStoreThatCannotBeReachedFailsTheRequest) {
    // Nothing is expected to listen on this port of the local machine, so the connection itself
    // fails.
    auto s = make("http://127.0.0.1:9");
    // The two are reset together, because seen is an index into events and would point past the
    // end of an emptied list.
    events.clear();
    seen = 0;
    s->init(providers->storeLicense(), false);
    s->getProductInfo({"d002"}, {});
    // The failed connection has to arrive as an event like any answer, so that whoever asked is
    // not left waiting.
    EXPECT_EQ(next().type, StoreService::PRODUCT_INFO_ERROR);
}
