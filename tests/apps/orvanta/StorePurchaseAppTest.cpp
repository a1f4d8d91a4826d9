// Store purchases in the running phone edition against the store stand-in (in this process) and
// the loopback lobby server (a child process) checking receipts with the store's public key: a
// pack bought while the lobby is down waits in the store and is credited at the next start; a
// pack bought with the lobby up is credited once and consumed; the same receipt again gets -7 and
// no credit; an edited or unsigned receipt is refused and stays in the store.
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "ProviderServer.h"
#include "TestBrowser.h"
#include "billiard/amf/Remoting.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/GooglePlayIabProxy.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"

using namespace billiard;
using namespace apptest;
using F = VarevedGameFacade;
using testsupport::TestBrowser;

namespace {

class StorePurchaseApp : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        stand = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(stand) << error;
        license = fs::temp_directory_path() / ("orvanta-store-license-" + std::to_string(::getpid()));
        std::ofstream(license) << stand->storeLicense() << "\n";
    }
    void TearDown() override {
        run.reset();
        servers.reset();
        stand.reset();
        fs::remove(license);
    }
    void startGame(int lobbyPort, bool fresh) {
        run = std::make_unique<AppRun>("store-purchase", fresh);
        transport = std::make_shared<ToTestLobby>(lobbyPort);
        run->options.edition = orvanta::Edition::Phone;
        run->options.remotingTransport = transport;
        run->options.storeBase = stand->storeBase();
        run->options.storeLicense = stand->storeLicense();
        run->options.urlOpener = &browser;
        ASSERT_TRUE(run->start()) << run->why;
        transport->http.attach(run->app->loop());
        notes = probe({F::IAP_PURCHASE_FINISH, F::SHOW_TOP_TIPS});
        ASSERT_TRUE(untilInteractive(*run));
        auto* iap = GooglePlayIabProxy::proxy();
        ASSERT_TRUE(iap);
        ASSERT_TRUE(iap->isSupportIAP());
        // The product information is asked for two seconds after start.
        ASSERT_TRUE(runUntil(*run, [&] { return iap->inGetAppStoreIapInfo(); }));
        run->app->advance(500);
    }
    std::string account() const { return ConfigProxy::proxy() ? ConfigProxy::proxy()->uuid() : ""; }
    int32_t diamonds() const {
        auto* p = PlayerProxy::proxy();
        return p && p->self() ? p->self()->diamond : -1;
    }
    bool loggedIn() const { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); }
    // The game asks for the pack; the person at the store's page presses decision.
    void buyInTheGame(const std::string& product, const std::string& decision = "buy") {
        auto person = std::async(std::launch::async, [&] {
            auto address = browser.waitForOpen(std::chrono::seconds(30));
            if (!address) return TestBrowser::Page{};
            page = browser.get(*address);
            if (page.status != 200) return page;
            return browser.follow(browser.submit(page, {{"decision", decision}}));
        });
        F::getInstance().sendNotification(F::START_IAP_PURCHASE, product);
        ASSERT_TRUE(runUntil(
            *run, [&] { return person.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(person.get().status, 200) << "back at the game's return page";
    }
    std::vector<providers::StoreState::Order> waiting() { return stand->storeState().unconsumed(account()); }
    static std::string receiptOf(const providers::StoreState::Order& o) {
        return nlohmann::json{{"productId", o.productId},
                              {"receipt", {{"data", o.data}, {"signature", o.signature}}}}
            .dump();
    }
    // The lobby's answer to a receipt sent on the game's own session.
    std::shared_ptr<IapVo> validate(const std::string& receipt) {
        std::shared_ptr<IapVo> out;
        bool done = false;
        Remoting::validGooglePlayReceipt(
            receipt, RemoteValue(),
            [&](const RemoteValue& v) {
                out = RegServerClass::read<IapVo>(v);
                done = true;
            },
            [&](const RemotingFaultValue&) { done = true; });
        EXPECT_TRUE(runUntil(*run, [&] { return done; }));
        return out;
    }
    std::vector<std::string> tips() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < notes->seen.size(); ++i)
            if (notes->seen[i] == F::SHOW_TOP_TIPS)
                if (auto* t = std::any_cast<TopTipsVo>(&notes->bodies[i])) out.push_back(t->tipsTxt);
        return out;
    }

    std::unique_ptr<providers::ProviderServer> stand;
    fs::path license;
    std::unique_ptr<Servers> servers;
    std::unique_ptr<AppRun> run;
    std::shared_ptr<ToTestLobby> transport;
    std::shared_ptr<Probe> notes;
    TestBrowser browser;
    TestBrowser::Page page;
};

}  // namespace

TEST_F(StorePurchaseApp, PacksAreCreditedOnlyForTheLobbysAnswerAndOnlyOnce) {
    if (!haveBuiltArt()) GTEST_SKIP() << "no built art";
    // The lobby is down: the purchase is paid in the store, but nothing can check it.
    startGame(freePort(), true);
    EXPECT_FALSE(loggedIn());
    const int32_t offline = diamonds();
    buyInTheGame("d005");
    EXPECT_NE(page.body.find("525 Diamonds"), std::string::npos);
    EXPECT_TRUE(runUntil(*run, [&] { return waiting().size() == 1; }));
    run->app->advance(6000);
    EXPECT_EQ(diamonds(), offline);
    EXPECT_EQ(waiting().size(), 1u) << "kept in the store";
    EXPECT_FALSE(run->app->screenshot("store_purchase_waiting_phone_en").empty());
    run.reset();

    // The next start with the lobby up: the waiting purchase is checked, credited and consumed.
    servers =
        std::make_unique<Servers>("store", std::vector<std::string>{"--store-license", license.string()});
    ASSERT_TRUE(servers->ready());
    startGame(servers->lobbyPort, false);
    ASSERT_TRUE(runUntil(*run, [&] { return waiting().empty(); })) << servers->callLog();
    EXPECT_TRUE(loggedIn());
    EXPECT_GE(notes->seen.size(), 1u);
    const auto credited = tips();
    ASSERT_FALSE(credited.empty());
    EXPECT_NE(credited.back().find("525"), std::string::npos) << credited.back();
    EXPECT_NE(credited.back().find("$4.99"), std::string::npos) << credited.back();

    // Bought with the lobby up: credited once and consumed.
    const int32_t before = diamonds();
    notes->seen.clear();
    notes->bodies.clear();
    buyInTheGame("d002");
    ASSERT_TRUE(runUntil(*run, [&] { return diamonds() == before + 200; })) << servers->callLog();
    ASSERT_TRUE(runUntil(*run, [&] { return waiting().empty(); }));
    EXPECT_GE(std::count(notes->seen.begin(), notes->seen.end(), F::IAP_PURCHASE_FINISH), 1);
    run->app->advance(100);
    EXPECT_FALSE(run->app->screenshot("store_purchase_credited_phone_en").empty());
    run->app->advance(100);

    // A fresh order made at the store's page for this account, for the refusals below.
    auto form = browser.get(
        stand->storeBase() + "/store/buy?" +
        platform::WebAddress::buildQuery(
            {{"account", account()}, {"product", "d010"}, {"redirect_uri", "http://127.0.0.1:9/r"}}));
    ASSERT_EQ(browser.submit(form, {{"decision", "buy"}}).status, 302);
    auto open = waiting();
    ASSERT_EQ(open.size(), 1u);
    nlohmann::json good = nlohmann::json::parse(receiptOf(open[0]));
    nlohmann::json edited = good, unsigned_ = good;
    std::string data = good["receipt"]["data"];
    data.replace(data.find("d010"), 4, "d050");
    edited["receipt"]["data"] = data;
    edited["productId"] = "d050";
    unsigned_["receipt"].erase("signature");
    for (const auto& bad : {edited, unsigned_}) {
        auto a = validate(bad.dump());
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, -1);
        EXPECT_EQ(a->val, 0);
    }
    EXPECT_EQ(waiting().size(), 1u) << "a refused receipt is not consumed";

    auto first = validate(good.dump());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 0);
    EXPECT_EQ(first->val, 1100);
    auto again = validate(good.dump());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, -7);
    EXPECT_EQ(again->val, 0);
    transport->http.detach();
}
