// The PC edition's payment and web offer wall end to end: the game in the social network
// stand-in's host page, the loopback lobby and match servers as child processes sharing the wall
// secret with the stand-in, and the person at the browser played by the test.
#include <gtest/gtest.h>

#include <future>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "ProviderServer.h"
#include "TestBrowser.h"
#include "billiard/configs/S.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/fui/comp/lobby/CoinsVal.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/lobby/LobbyMediator.h"
#include "server/common/ServerSecret.h"

using namespace billiard;
using namespace apptest;

namespace {

// The close link of a wall page.
std::string closeLink(const std::string& html) {
    const std::string mark = "class=\"close\" href=\"";
    auto at = html.find(mark);
    if (at == std::string::npos) return {};
    at += mark.size();
    return html.substr(at, html.find('"', at) - at);
}

TEST(WallsAndPayment, APcPaymentIsVerifiedAndAWebWallOfferIsCollectedOnce) {
    const fs::path dir = fs::temp_directory_path() / ("orvanta-walls-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    const fs::path secret = dir / "wall.secret";
    ASSERT_TRUE(server::ServerSecret::load(secret));

    providers::ProviderOptions po;
    po.socialPort = freePort();
    po.weiboPort = freePort();
    po.wallPort = 0;
    po.signedIn = "alice";
    po.wallSecretFile = secret;
    const std::string social = "http://127.0.0.1:" + std::to_string(po.socialPort);
    Servers servers("walls", {"--providers", social + ",http://127.0.0.1:" + std::to_string(po.weiboPort),
                              "--wall-secret-file", secret.string()});
    ASSERT_TRUE(servers.ready());
    po.lobbyBase = "http://127.0.0.1:" + std::to_string(servers.lobbyPort);
    providers::ProviderServer::Extras pe;
    pe.inMemory = true;
    pe.quiet = true;
    std::string error;
    auto stand = providers::ProviderServer::create(po, pe, &error);
    ASSERT_TRUE(stand && stand->start(&error)) << error;

    testsupport::TestBrowser browser;
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("walls-and-payment");
    run.options.remotingTransport = transport;
    run.options.hostPageNetwork = stand->socialBase();
    run.options.urlOpener = &browser;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    auto* player = PlayerProxy::proxy();
    // Alice is signed in at the page: the game logs in with her account.
    ASSERT_TRUE(runUntil(
        run, [&] { return player->self() && PlayerProxy::isFacebook(player->self()->userId); }, 40s))
        << servers.callLog();
    auto notes = probe({F::FACEBOOK_BUY_SUCCESS, F::FACEBOOK_BUY_FAULT, F::TRIALPAY_WALL_SUCCESS,
                        F::TRIALPAY_WALL_FAULT, F::TRIALPAY_WALL_COLLECT, F::SHOW_TOP_TIPS});

    // The payment: the pack's dialog at the network, paid there, confirmed by the lobby server.
    const int32_t before = player->getDiamonds();
    auto payer = std::async(std::launch::async, [&] {
        auto address = browser.waitForOpen(std::chrono::seconds(30));
        if (!address) return -1;
        auto page = browser.get(*address);
        if (page.status != 200) return page.status;
        return browser.follow(browser.submit(page, {{"decision", "buy"}})).status;
    });
    auto pack = std::make_shared<ShopItemVo>();
    pack->type = 1;
    pack->productId = "D002";
    pack->value = 200;
    F::getInstance().sendNotification(F::FACEBOOK_BUY_START, pack);
    ASSERT_TRUE(runUntil(
        run, [&] { return !notes->seen.empty(); }, 40s))
        << servers.callLog();
    EXPECT_EQ(payer.get(), 200);
    EXPECT_EQ(notes->seen, (std::vector<std::string>{F::SHOW_TOP_TIPS, F::FACEBOOK_BUY_SUCCESS}));
    EXPECT_EQ(player->getDiamonds(), before + 200);
    EXPECT_NE(servers.callLog().find("facebookBuySuccess"), std::string::npos);

    // The web wall: an offer completed there, then the wall closed; the reward comes once.
    notes->seen.clear();
    notes->bodies.clear();
    auto earner = std::async(std::launch::async, [&] {
        auto address = browser.waitForOpen(std::chrono::seconds(30));
        if (!address) return std::string("no wall");
        auto page = browser.get(*address);
        if (page.status != 200) return page.body;
        auto done = browser.submit(page, {});
        if (done.body.find("Done: 30 diamonds") == std::string::npos) return done.body;
        return std::to_string(browser.follow(browser.get(closeLink(done.body))).status);
    });
    F::getInstance().sendNotification(F::TRIALPAY_WALL_SHOW);
    ASSERT_TRUE(runUntil(
        run, [&] { return notes->seen.size() >= 3; }, 40s))
        << servers.callLog();
    EXPECT_EQ(earner.get(), "200");
    ASSERT_EQ(notes->seen, (std::vector<std::string>{F::TRIALPAY_WALL_COLLECT, F::TRIALPAY_WALL_SUCCESS,
                                                     F::SHOW_TOP_TIPS}));
    EXPECT_NE(std::any_cast<TopTipsVo>(notes->bodies.back()).tipsTxt.find("30"), std::string::npos);
    EXPECT_EQ(player->getDiamonds(), before + 230);
    // Collecting again brings nothing.
    F::getInstance().sendNotification(F::TRIALPAY_WALL_COLLECT);
    run.app->advance(16);
    for (int i = 0; i < 100; ++i) {
        run.app->advance(16);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(player->getDiamonds(), before + 230);
    transport->http.detach();
    stand.reset();
    fs::remove_all(dir);
}

// What the game shows of the walls and the payment (the wall pages are the browser's): the
// lobby's earn button once a wall is available, and the notices of a wall reward and a payment.
TEST(WallsAndPayment, TheEarnButtonAndTheRewardAndPaymentNotices) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const struct {
        orvanta::Edition edition;
        const char* lang;
        const char* tag;
    } screens[] = {{orvanta::Edition::Pc, "en-GB", "pc_en"},
                   {orvanta::Edition::Pc, "zh_CN.UTF-8", "pc_zh-CN"},
                   {orvanta::Edition::Phone, "en-GB", "phone_en"},
                   {orvanta::Edition::Phone, "zh_CN.UTF-8", "phone_zh-CN"}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.tag);
        AppRun run(std::string("walls-") + s.tag);
        run.options.edition = s.edition;
        run.options.systemLanguage = s.lang;
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(untilInteractive(run));
        auto* lobby = LobbyMediator::mediator();
        ASSERT_TRUE(lobby && lobby->uiLobby());
        ASSERT_TRUE(OfferWallProxy::proxy());
        OfferWallProxy::proxy()->setHasOfferWall(true);
        lobby->uiLobby()->showEarnBt(OfferWallProxy::proxy()->hasOfferWall());
        EXPECT_TRUE(lobby->uiLobby()->coinVal()->earnBt()->visible());
        F::getInstance().sendNotification(
            F::SHOW_TOP_TIPS, TopTipsVo(s.edition == orvanta::Edition::Pc
                                            ? S::fillText("gotDiamondsByOfferWall",
                                                          S::gotDiamondsByOfferWall(), {{"{val}", "30"}})
                                            : S::fillText("adsGotFlurryDiamondAward",
                                                          S::adsGotFlurryDiamondAward(), {{"{val}", "30"}})));
        // The notice slides in for a second and stays four more.
        run.app->advance(1500);
        EXPECT_FALSE(run.app->screenshot(std::string("offer_wall_reward_") + s.tag).empty());
        if (s.edition == orvanta::Edition::Pc) {
            run.app->advance(5000);
            F::getInstance().sendNotification(
                F::SHOW_TOP_TIPS,
                TopTipsVo(S::fillText("gotDiamonds", S::gotDiamonds(), {{"{val}", "200"}})));
            run.app->advance(1500);
            EXPECT_FALSE(run.app->screenshot(std::string("pc_payment_done_") + s.tag).empty());
        }
    }
}

}  // namespace
