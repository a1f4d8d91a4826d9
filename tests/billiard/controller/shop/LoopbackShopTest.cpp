// Each kind of purchase through the game's own commands, remote-call client and HTTP transport
// against the loopback lobby: the balances on screen are the server's.
#include <chrono>
#include <thread>

#include "../../../server/lobby/LobbyTestSupport.h"
#include "ShopFixture.h"
#include "billiard/amf/Remoting.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/model/data/server/LoginVo.h"

namespace shoptest {
namespace {

// Swaps the scripted client made by the base SetUp for one that speaks HTTP to a lobby on this
// machine. The fixture's shop, player and dialogs stay as they are, so the two tests differ from
// the scripted ones only in who answers.
class LoopbackShop : public ShopFixture {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        const std::string base = "http://127.0.0.1:" + std::to_string(lobby.port);
        // The base SetUp has already created a client over the scripted transport. It has to go
        // before the HTTP one is created, or later calls would wait for answers that nobody
        // scripts here.
        RemotingClient::destroy();
        RemotingClient::create(base + server::LobbyServer::PLAIN_PATH,
                               base + server::LobbyServer::SECURE_PATH, http, loop->timers());
        bool done = false;
        // Both callbacks set the flag, so a refused log-in ends the wait at once instead of using
        // up the ten seconds. They write to a local, so the answer has to be pumped in before
        // SetUp returns.
        Remoting::didLogin1301(
            "shop-device", "caps", "1.24.1", RemoteValue(), RemoteValue(), false,
            [&](const RemoteValue& v) {
                done = true;
                if (auto vo = RegServerClass::read<LoginVo>(v); vo && vo->userinfoVo)
                    player->setSelf(vo->userinfoVo);
            },
            [&](const RemotingFaultValue&) { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        ASSERT_TRUE(player->self());
    }
    void TearDown() override {
        RemotingClient::destroy();
        lobby.stop();
        ShopFixture::TearDown();
    }
    // The network phase of frames until the condition holds (at most 10 s).
    bool pumpUntil(const std::function<bool()>& cond) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cond() && std::chrono::steady_clock::now() < until) {
            http->poll();
            loop->timers().runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The condition is asked again rather than remembered, so an answer that came with the
        // last poll still counts. It therefore runs at least twice and must have no side effects.
        return cond();
    }
    // Confirms the open purchase and waits for the server's answer.
    void confirmAndWait() {
        ASSERT_TRUE(infoShown());
        // Both counts are taken before the button is pressed, so notes of earlier purchases cannot
        // satisfy the wait. The tip marks the end of the purchase; the finish note must have been
        // sent by then, as nothing is pumped between the two checks.
        const size_t finished = notes->countOf(F::BUY_SHOP_ITEM_FINISH);
        const size_t tipped = tips().size();
        info()->view()->okBt()->trigger();
        ASSERT_TRUE(pumpUntil([&] { return tips().size() > tipped; }));
        EXPECT_EQ(notes->countOf(F::BUY_SHOP_ITEM_FINISH), finished + 1) << tips().back();
    }
    // Asks the server for the player afresh and leaves the local player untouched, so the two can
    // be compared.
    std::shared_ptr<UserInfoVo> serverSelf() {
        std::shared_ptr<UserInfoVo> got;
        bool done = false;
        Remoting::getSelf([&](const RemoteValue& v) {
            got = UserInfoVo::fromAmf(v);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return got;
    }

    lobbytest::TestLobby lobby{"shop-e2e", false};
    // Kept here as well as given to the client, because pumpUntil has to poll the very transport
    // that the requests go through.
    std::shared_ptr<AmfHttpRemotingTransport> http = std::make_shared<AmfHttpRemotingTransport>();
};

TEST_F(LoopbackShop, EachKindOfPurchaseFollowsTheServersBalance) {
    // The fixture's own player holds 5000 coins and 100 diamonds, so 1000 and 10 show that the
    // log-in answer took its place.
    ASSERT_EQ(player->getCoins(), 1000);
    ASSERT_EQ(player->getDiamonds(), 10);
    shop->getShopVo();
    ASSERT_TRUE(pumpUntil([&] { return notes->countOf(F::GET_SHOP_VO_SUCCESS) > 0; }));
    ASSERT_TRUE(shop->getShopItemVoByProductId("gAim001"));
    ASSERT_TRUE(shop->heartItemVo());
    ASSERT_GE(cuesHanded.size(), 2u);

    // Coins for diamonds.
    begin(shop->getShopItemVoByProductId("G1000"));
    confirmAndWait();
    EXPECT_EQ(player->getCoins(), 2000);
    EXPECT_EQ(player->getDiamonds(), 0);

    // An aim tool priced in gold alone is asked and paid in gold.
    const auto aims = player->getAimTools();
    begin(shop->getShopItemVoByProductId("AB1"));
    EXPECT_NE(info()->shownText().find("100 " + CC::SHOP_ITEM_NAMES()[1]), std::string::npos);
    confirmAndWait();
    EXPECT_EQ(player->getCoins(), 1900);
    EXPECT_EQ(player->getAimTools()[2], aims[2] + 1);

    // Both prices: the price list, then gold.
    begin(shop->getShopItemVoByProductId("AS1"));
    auto list = ShopItemPriceListDialogMediator::mediator();
    ASSERT_TRUE(list && list->isShow());
    // Choosing gold in the list is what opens the confirmation; then 1900 - 300 leaves 1600.
    list->view()->goldBt()->trigger();
    confirmAndWait();
    EXPECT_FALSE(list->isShow());
    EXPECT_EQ(player->getCoins(), 1600);
    EXPECT_EQ(player->getAimTools()[1], aims[1] + 1);

    // A cue for gold.
    std::shared_ptr<CueShopItemVo> goldCue;
    // Cues are searched in the list handed to the cue inventory, since the shop's lookup by id
    // does not find them.
    for (const auto& c : cuesHanded)
        if (c->productId == "cue1002") goldCue = c;
    ASSERT_TRUE(goldCue);
    begin(goldCue);
    confirmAndWait();
    EXPECT_EQ(player->getCoins(), 100);
    ASSERT_NE(lastBody<std::string>(F::CUE_BUY_IN_SHOP_SUCCESS), nullptr);
    EXPECT_EQ(*lastBody<std::string>(F::CUE_BUY_IN_SHOP_SUCCESS), "cue1002");

    // Not enough: only the tip, nothing reaches the server.
    const size_t calls = lobby.callLog().size();
    begin(shop->getShopItemVoByProductId("G5500"));
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(lobby.callLog().size(), calls);

    auto server = serverSelf();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->coin, 100);
    EXPECT_EQ(server->diamond, 0);
    EXPECT_EQ(server->aimTools, player->getAimTools());
}

TEST_F(LoopbackShop, ClientClaimsDoNotBuy) {
    // A request claiming a fortune and a price of its own still pays the server's price.
    shop->getShopVo();
    ASSERT_TRUE(pumpUntil([&] { return notes->countOf(F::GET_SHOP_VO_SUCCESS) > 0; }));
    BuyAtShopVo claim;
    claim.productId = "gAim050";
    claim.moneyType = 1;
    claim.moneyVal = 1;
    DialogUtils::showSystemInfo("buying", true, true);
    // Sent straight to the buy command, past BEGIN_SHOP_BUY with its balance check and
    // confirmation, so the refusal has to come from the server.
    send(F::BUY_SHOP_ITEM, claim);
    ASSERT_TRUE(pumpUntil([&] { return !tips().empty(); }));
    EXPECT_EQ(tips().back(), S::topTipsErrMove());
    EXPECT_EQ(player->getDiamonds(), 10);
    // The server is asked too, because an unchanged local 10 could also mean that the new balance
    // was never passed on.
    EXPECT_EQ(serverSelf()->diamond, 10);
}

}  // namespace
}  // namespace shoptest
