// The shop in the running game against both loopback servers as child processes: the lobby's shop
// button opens it, its record comes from the lobby server, and a purchase's balance is the server's.
#include "LoopbackServers.h"
#include "billiard/amf/Remoting.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/ShopDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/lobby/LobbyMediator.h"

using namespace billiard;
using F = VarevedGameFacade;
using namespace std::chrono_literals;

namespace {

using namespace apptest;

TEST(ShopInTheApp, TheLobbysShopButtonSellsCoinsAtTheServersPrice) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("shop");
    ASSERT_TRUE(servers.ready());
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("shop-in-the-app");
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    ASSERT_TRUE(runUntil(run, [] { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); }))
        << servers.callLog();
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(player && player->self());
    const int coins = player->getCoins(), diamonds = player->getDiamonds();
    ASSERT_GE(diamonds, 10) << "a new guest has ten diamonds";

    // The shop's first load comes right after the log-in, on whatever connection the game holds.
    auto* lobby = LobbyMediator::mediator();
    ASSERT_TRUE(lobby && lobby->uiLobby() && lobby->uiLobby()->mainButtons());
    lobby->uiLobby()->mainButtons()->button(MainButtons::SHOP)->trigger();
    auto shop = ShopDialogMediator::mediator();
    ASSERT_TRUE(shop && shop->isShow());
    ASSERT_TRUE(runUntil(run, [&] { return shop->isDataLoaded() || shop->view()->failLab()->visible(); }))
        << servers.callLog();
    ASSERT_TRUE(shop->isDataLoaded()) << servers.callLog() << "\nlobby: " << servers.lobby->stderrText();
    EXPECT_FALSE(shop->view()->failLab()->visible());

    // The coin tab's first pack: 1,000 coins for 10 diamonds.
    shop->selectTab(0);
    auto cell = shop->view()->items()->itemsVec().front();
    ASSERT_TRUE(cell->visible() && cell->data());
    EXPECT_EQ(cell->data()->productId, "G1000");
    cell->buyBt()->trigger();
    auto info = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(info && info->isShow());
    info->view()->okBt()->trigger();
    ASSERT_TRUE(runUntil(run, [&] { return !info->isShow(); })) << servers.callLog();
    EXPECT_EQ(player->getCoins(), coins + 1000);
    EXPECT_EQ(player->getDiamonds(), diamonds - 10);
    EXPECT_EQ(shop->view()->coinsVal()->label()->text().empty(), false);
    EXPECT_NE(servers.callLog().find("buyShopItemNew"), std::string::npos);

    shop->view()->exitBt()->trigger();
    EXPECT_FALSE(shop->isShow());
    transport->http.detach();
}

}  // namespace
