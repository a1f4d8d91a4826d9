/*
 * Drives the shop dialog as a player would, by opening it, answering its load and pressing tabs
 * and buttons, then reads the view. Opening starts the load only when the player is logged in, and
 * the scripted server stays silent until a test answers, so the waiting state can be checked in
 * between. Shop types and tab indexes are different numbers: the caller asks for a type and the
 * dialog finds the tab. The two plain tests at the top check the discount and label calculations
 * with no dialog at all.
 */
#include <pugixml.hpp>

#include "ShopFixture.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/view/dialog/ShopDialogMediator.h"
#include "billiard/view/fui/dialog/ShopInventoryCueRows.h"

namespace shoptest {
namespace {

// Adds opening and reading the dialog to the shared fixture; tests answer the load themselves with
// answerShop.
class ShopDialog : public ShopFixture {
  protected:
    // Returns with the load still unanswered. The check is an EXPECT because a fatal assertion
    // cannot be used in a function that returns a value.
    std::shared_ptr<ShopDialogMediator> open(int type, int position = 10) {
        DialogUtils::showShopDialog(type, position);
        auto m = ShopDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    // The ids in cell order. The grid keeps its cells when a tab has fewer items, so hidden cells
    // must be left out.
    std::vector<std::string> shownIds(const ShopDialogMediator& m) const {
        std::vector<std::string> ids;
        for (const auto& c : m.view()->items()->itemsVec())
            if (c->visible() && c->data()) ids.push_back(c->data()->productId);
        return ids;
    }
};

// The badge is the percentage by which a pack's diamond price per tool lies below the price of a
// single. The reference starts at 10 and is replaced when the single is met, so the order of the
// items matters.
TEST(AimDiscounts, MeasuredAgainstTheSingleAimTool) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<ShopItemVo>> items;
        std::vector<int> off;
    };
    // In the first case 80 / 10 = 8 against 10 gives 20, and 350 / 50 = 7 gives 30. In the second,
    // 40 / 5 = 8 is still measured against 10, then the single sets 20 and 100 / 10 = 10 gives 50.
    // A dearer pack goes negative: 33 / 3 = 11 gives -10. Results keep one entry for each item,
    // with 0 where nothing can be compared.
    const Case cases[] = {
        {"single, 10 for 80, 50 for 350",
         {item(4, "gAim001", 1, 10), item(4, "gAim010", 10, 80), item(4, "gAim050", 50, 350)},
         {0, 20, 30}},
        {"before the single: measured against 10",
         {item(4, "gAim005", 5, 40), item(4, "gAim001", 1, 20), item(4, "gAim010", 10, 100)},
         {20, 0, 50}},
        {"no amount or no reference: no badge",
         {item(4, "gAim000", 0, 40), item(4, "gAim001", 1, 0), item(4, "gAim010", 10, 80)},
         {0, 0, 0}},
        {"dearer than singles", {item(4, "gAim003", 3, 33)}, {-10}},
        {"other kinds and gold-only packs",
         {item(4, "gAim001", 1, 10), item(5, "AS1", 1, 3, 300), item(6, "AB1", 1, 0, 100),
          item(4, "gG", 5, 0, 90)},
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShopDialogMediator::aimOffVals(c.items), c.off) << c.what;
}

TEST(ShopCellLabels, PacksPricesAndButtons) {
    auto pack = item(1, "D002", 200, 0);
    pack->price = "$1.99";
    struct Case {
        const char* what;
        std::shared_ptr<ShopItemVo> item;
        std::optional<std::string> payVal;
        bool pc;
        std::string currency;
        double exchange;
        std::string label;
    };
    // PC converts only when it has both a code and a factor: 1.99 * 0.9 = 1.791 is shown as 1.79.
    // Otherwise the dollar sign gives way to USD. Mobile shows the store's text unchanged and
    // ignores the currency, or falls back to the pack's own price. An item with two prices cannot
    // show both, so it gets the plain button word.
    const Case cases[] = {
        {"PC with a currency", pack, "$1.99", true, "EUR", 0.9, "EUR 1.79"},
        {"PC without a currency", pack, "$1.99", true, "", 0, "USD1.99"},
        {"PC with a code but no factor", pack, "$1.99", true, "EUR", 0, "USD1.99"},
        {"mobile store price", pack, "1,99 €", false, "EUR", 0.9, "1,99 €"},
        {"mobile before the store answered", pack, std::nullopt, false, "", 0, "$1.99"},
        {"diamond price only", item(2, "G1000", 1000, 1500), std::nullopt, false, "", 0, "1,500"},
        {"gold price too", item(5, "AS1", 1, 3, 300), std::nullopt, false, "", 0, "Buy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShopItem::buyLabel(*c.item, c.payVal, c.pc, c.currency, c.exchange, "Buy"), c.label)
            << c.what;
}

TEST_F(ShopDialog, OpensLoadingThenShowsTheInitialTab) {
    auto m = open(4, 14);
    EXPECT_EQ(notes->countOf(F::TIMEMODE_PAUSE), 1u);
    // Nothing has been answered yet: the spinner stands in for the grid.
    EXPECT_TRUE(m->view()->waitComp()->visible());
    EXPECT_FALSE(m->view()->items()->visible());
    EXPECT_FALSE(m->isDataLoaded());
    answerShop(record());
    EXPECT_TRUE(m->isDataLoaded());
    EXPECT_FALSE(m->view()->waitComp()->visible());
    EXPECT_EQ(m->shownType(), 4);
    EXPECT_EQ(shownIds(*m), (std::vector<std::string>{"gAim001", "gAim010", "gAim050"}));
    // Badges for the discounted packs only.
    const auto& cells = m->view()->items()->itemsVec();
    EXPECT_FALSE(cells[0]->offTag()->visible());
    ASSERT_TRUE(cells[1]->offTag()->visible());
    EXPECT_EQ(cells[1]->offLab()->text(), "20% OFF");
    EXPECT_EQ(cells[2]->offLab()->text(), "30% OFF");
    EXPECT_EQ(notes->countOf(F::GET_OFFERWALL_AWARD), 1u);
    EXPECT_EQ(notes->countOf(F::TRIALPAY_WALL_COLLECT), 1u);
    // Balances with thousands separated.
    EXPECT_EQ(m->view()->coinsVal()->label()->text(), "5,000");
    EXPECT_EQ(m->view()->diamondsVal()->label()->text(), "100");

    // Coins: four items fill four cells, the other two hide; a cell's button starts the purchase.
    m->view()->tabBar()->setSelectedIndex(0);
    EXPECT_EQ(m->shownType(), 2);
    EXPECT_EQ(shownIds(*m), (std::vector<std::string>{"G1000", "G5500", "G12000", "G30000"}));
    EXPECT_FALSE(cells[4]->visible());
    EXPECT_FALSE(cells[0]->offTag()->visible());
    cells[0]->buyBt()->trigger();
    ASSERT_TRUE(infoShown());
    EXPECT_NE(info()->shownText().find("1000"), std::string::npos);
    // The confirmation is closed without buying, so it is not left open over the next tab.
    DialogUtils::unShowSystemInfo();

    // Cues show the rows instead of the grid.
    m->view()->tabBar()->setSelectedIndex(2);
    EXPECT_TRUE(m->view()->cueRowsView()->visible());
    EXPECT_FALSE(m->view()->items()->visible());
}

TEST_F(ShopDialog, InitialTypeFallsBackToCoins) {
    // The view and the shop data learn of the PC version separately, so both are set. The flag is
    // static; the fixture's SetUp puts it back for the next test.
    CC::setIsPcVer(true);
    edition = ShopDatasProxy::Edition::Pc;
    setSelf("555", 0, 10, 5);  // a PC guest cannot buy diamonds
    auto m = open(1, 11);
    answerShop(record());
    EXPECT_EQ(m->view()->tabBar()->numTabs(), 3);
    EXPECT_EQ(m->shownType(), 2);
    // The fallback replaces the type asked for, so the dialog reports 2 here and not the 1 it was
    // opened with.
    EXPECT_EQ(m->initShopType(), 2);
    send(F::UNSHOW_DIALOG, m->asBody());
}

TEST_F(ShopDialog, ReopeningOnTheSelectedTabShowsTheFreshItems) {
    auto m = open(2, 12);
    answerShop(record());
    EXPECT_EQ(shownIds(*m).size(), 4u);
    m->view()->exitBt()->trigger();
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(notes->countOf(F::TIMEMODE_RESUME), 1u);
    // The same tab is still selected, so no change of tab can redraw the grid. The second answer
    // itself has to do it, or the four old items would stay.
    open(2, 12);
    auto vo = record();
    vo->goldenCoins.resize(2);
    answerShop(vo);
    EXPECT_EQ(shownIds(*m), (std::vector<std::string>{"G1000", "G5500"}));
}

TEST_F(ShopDialog, PacksTabWithStorePrices) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<iap><product type="1" id="D002" val="200" price="$1.99"/>
        <product type="1" id="D005" val="525" price="$4.99"/></iap>)"));
    shop->initIAP(ConfigSection{{doc.first_child()}, 0, {}});
    // Given before the dialog opens. The id is in lower case because the fixture's edition is
    // Android; d002 gets no detail and must show its configured price.
    shop->finishGooglePlayIabInfo({{"details", {{"d005", R"({"price":"4,99 €"})"}}}});
    auto m = open(1, 11);
    answerShop(record());
    ASSERT_EQ(m->view()->tabBar()->numTabs(), 4);
    EXPECT_EQ(m->shownType(), 1);
    const auto& cells = m->view()->items()->itemsVec();
    EXPECT_EQ(cells[0]->buyBt()->label(), "$1.99");
    EXPECT_EQ(cells[1]->buyBt()->label(), "4,99 €");
    EXPECT_EQ(cells[1]->valueLab()->text(), "525");
    // Two packs fill two cells, so the third has to be hidden.
    EXPECT_FALSE(cells[2]->visible());
}

TEST_F(ShopDialog, LoadFailuresShowTheFailureText) {
    // The three ways to fail are a fault, an answer without a record, and a failed log-in while
    // the load is still unanswered. All must end in the same view, with the dialog left open for
    // the player to close.
    for (const char* how : {"fault", "empty", "login"}) {
        auto m = open(2);
        if (std::string(how) == "fault") server->faultPending(500);
        if (std::string(how) == "empty") answerShop(nullptr);
        if (std::string(how) == "login") send(F::LOGIN_FAIL);
        EXPECT_TRUE(m->view()->failLab()->visible()) << how;
        EXPECT_FALSE(m->view()->waitComp()->visible()) << how;
        EXPECT_FALSE(m->view()->items()->visible()) << how;
        EXPECT_FALSE(m->view()->earnGroup()->visible()) << how;
        EXPECT_TRUE(m->isShow()) << how;
        m->view()->exitBt()->trigger();
        // After the first two cases no request is waiting, so the result of this call is not
        // checked.
        server->faultPending(500);  // a late answer of the login case finds it closed
    }
}

TEST_F(ShopDialog, WaitsForTheLogInOnMobile) {
    config->setIsLogin(false);
    auto m = open(2);
    EXPECT_EQ(notes->countOf(F::MOBILE_LOGIN), 1u);
    // An index of -1 means no request is waiting: the load must not go out before the log-in.
    EXPECT_EQ(server->pendingIndex(), -1);
    send(F::LOGIN_SUCCESS);
    answerShop(record());
    EXPECT_TRUE(m->isDataLoaded());
    send(F::LOGIN_SUCCESS);  // the record is there: no second load
    EXPECT_EQ(server->pendingIndex(), -1);
}

TEST_F(ShopDialog, EarnButtonWaitsForTheWallOnce) {
    CC::setIsPcVer(true);
    edition = ShopDatasProxy::Edition::Pc;
    auto wall = std::make_shared<OfferWallProxy>();
    facade().registerProxy(wall);
    wall->setHasOfferWall(true);
    int shows = 0;
    // The factory makes a new command for each notification, so the count lives outside it, in a
    // local that the command reaches by pointer.
    facade().registerCommand(F::TRIALPAY_WALL_SHOW, [&shows] {
        struct Count : platform::mvc::SimpleCommand {
            int* n;
            explicit Count(int* c) : n(c) {}
            void execute(const platform::mvc::Notification&) override { ++*n; }
        };
        return std::unique_ptr<platform::mvc::Command>(std::make_unique<Count>(&shows));
    });
    auto m = open(2);
    answerShop(record());
    ASSERT_TRUE(m->view()->earnGroup()->visible());
    m->view()->earnBt()->trigger();
    // The second press comes while the wall is still awaited and must not ask again.
    m->view()->earnBt()->trigger();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(m->view()->earnWait()->visible());
    send(F::SHOWED_OFFERWALL);
    EXPECT_FALSE(m->waitEarnAd());
    m->view()->earnBt()->trigger();
    EXPECT_EQ(shows, 2);
    send(F::TRIALPAY_WALL_FAULT);  // a wall that could not open ends the wait too
    EXPECT_FALSE(m->waitEarnAd());
    EXPECT_FALSE(m->view()->earnWait()->visible());
}

TEST_F(ShopDialog, EarnWithoutAWallEndsTheWaitAtOnce) {
    auto m = open(2);
    answerShop(record());
    // Calls the handler directly, so the result does not depend on the button being shown.
    m->onEarnBtClick();
    EXPECT_FALSE(m->waitEarnAd());
    EXPECT_FALSE(m->view()->earnWait()->visible());
}

TEST_F(ShopDialog, BalancesFollowThePlayer) {
    auto m = open(2);
    answerShop(record());
    EXPECT_TRUE(m->view()->buyHeartBt()->visible());
    EXPECT_FALSE(m->view()->maxLab()->visible());
    // Diamonds come before coins in setSelf. Eight hearts is the fixture's maximum, so the button
    // for more gives way to the label.
    setSelf("100123", 1234, 56789, 8);
    send(F::UPDATE_SELF_INFO);
    EXPECT_EQ(m->view()->heartsVal()->label()->text(), "8");
    EXPECT_EQ(m->view()->coinsVal()->label()->text(), "56,789");
    EXPECT_EQ(m->view()->diamondsVal()->label()->text(), "1,234");
    EXPECT_FALSE(m->view()->buyHeartBt()->visible());
    EXPECT_TRUE(m->view()->maxLab()->visible());
}

TEST_F(ShopDialog, WaitSpinnerDuringAStorePurchase) {
    auto m = open(1);
    answerShop(record());
    send(F::START_IAP_PURCHASE, std::string("d002"));
    // The spinner used for loading serves again here, now with the record already shown.
    EXPECT_TRUE(m->view()->waitComp()->visible());
    EXPECT_TRUE(m->view()->waitDisable()->visible());
    send(F::IAP_PURCHASE_FINISH);
    EXPECT_FALSE(m->view()->waitComp()->visible());
}

TEST_F(ShopDialog, CueRowsBuyAndMarkTheCue) {
    // 9000 coins cover the 8000 of the first cue, so the purchase gets as far as the request.
    setSelf("100123", 500, 9000, 5);
    auto m = open(7, 101);
    answerShop(record());
    EXPECT_EQ(m->shownType(), 7);
    // The view hands out the rows by a more general type; the cast reaches the concrete ones with
    // their buttons.
    auto* rows = dynamic_cast<ShopInventoryCueRows*>(m->view()->cueRows());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->rows()->datas().size(), 2u);
    CueShopItem* gold = rows->rows()->item(0);
    ASSERT_TRUE(gold->visible());
    EXPECT_EQ(gold->record().productId, "cue1002");
    ASSERT_TRUE(gold->buyCoinBt()->visible());
    gold->buyCoinBt()->trigger();  // gold only: straight to the confirmation
    ASSERT_TRUE(infoShown());
    EXPECT_NE(info()->shownText().find("8000 " + CC::SHOP_ITEM_NAMES()[1]), std::string::npos);
    info()->view()->okBt()->trigger();
    ASSERT_EQ(server->last().method, "buyCue");
    // The server's answer carries the balance after the purchase: 9000 - 8000 = 1000.
    ASSERT_TRUE(server->answerPending(userWith(500, 1000, 5)->toAmf()));
    EXPECT_EQ(player->getCoins(), 1000);
    EXPECT_EQ(*lastBody<std::string>(F::CUE_BUY_IN_SHOP_SUCCESS), "cue1002");
    // Both prices: the price list.
    CueShopItem* both = rows->rows()->item(1);
    ASSERT_TRUE(both->buyDiamondBt()->visible());
    // This cue costs 120 diamonds or 30000 gold. Even its diamond button leads to the list, where
    // the player chooses.
    both->buyDiamondBt()->trigger();
    EXPECT_TRUE(ShopItemPriceListDialogMediator::mediator()->isShow());
}

}  // namespace
}  // namespace shoptest
