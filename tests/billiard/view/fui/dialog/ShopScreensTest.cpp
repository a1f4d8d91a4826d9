// The shop on each tab, the price list and the purchase confirmation, drawn offscreen on the PC
// and phone screens in both languages; pixels of what they show are checked.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "DialogScreensEnv.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/player/PlayerStore.h"
#include "billiard/view/dialog/ShopDialogMediator.h"
#include "billiard/view/dialog/ShopDialogs.h"
#include "billiard/view/dialog/ShopItemPriceListDialogMediator.h"
#include "billiard/view/fui/dialog/ShopInventoryCueRows.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// With priceG left at 0 the item has a diamond price only, as the coin packs do.
std::shared_ptr<ShopItemVo> item(int type, std::string id, int value, int priceD, int priceG = 0) {
    auto i = std::make_shared<ShopItemVo>();
    i->type = type;
    i->productId = std::move(id);
    i->value = value;
    i->priceD = priceD;
    i->priceG = priceG;
    return i;
}

// Cues differ only in id and prices; the type, the stats and the charge are the same for each, so
// any difference between rows comes from those arguments.
std::shared_ptr<CueShopItemVo> cue(std::string id, int priceD, int priceG) {
    auto c = std::make_shared<CueShopItemVo>();
    c->type = 7;
    c->productId = std::move(id);
    c->value = 1;
    c->priceD = priceD;
    c->priceG = priceG;
    c->aim = 3, c->spin = 4, c->power = 4, c->charge = 100;
    c->canFix = true;
    return c;
}

// Runs the real shop and player proxies on fixed data. The pad flag picks the edition and, with
// it, where pack prices come from: a currency and exchange rate on PC, the config and a store
// reply on the phone. Tests reach a tab through openOn, which also delivers the shop's contents.
class ShopScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        if (IsSkipped()) return;
        const bool pc = GetParam().pad;
        // These two settings are global, so TearDown puts them back to empty and 0; otherwise the
        // PC currency would leak into a later phone test.
        CC::setFACEBOOK_CURRENCY(pc ? "EUR" : "");
        CC::setFACEBOOK_EXCHANGE(pc ? 0.9 : 0);
        PlayerEnv pe;
        pe.maxHeartByExp = [](int32_t) { return 8; };
        player = std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>(), pe);
        F::getInstance().registerProxy(player);
        auto u = user("100123", "Alice", 40, 25300);
        u->diamond = 1480;
        u->heart = 5;
        u->aimTools = {12, 3, 1};
        // The user is handed over only once the diamonds, hearts and aim tools are filled in, so
        // the amounts in the shop's header come from a complete record.
        player->setSelf(u);
        ShopDatasProxy::Env se;
        // pc is captured by value because the proxy keeps this function after SetUp has returned
        // and the local is gone.
        se.edition = [pc] { return pc ? ShopDatasProxy::Edition::Pc : ShopDatasProxy::Edition::Android; };
        se.logError = [](const std::string&) {};  // the load below has no lobby server to reach
        shop = std::make_shared<ShopDatasProxy>(se);
        F::getInstance().registerProxy(shop);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(R"(<iap>
            <product type="1" id="D002" val="200" price="$1.99"/>
            <product type="1" id="D005" val="525" price="$4.99"/>
            <product type="1" id="D010" val="1100" price="$9.99"/>
            <product type="1" id="D015" val="1800" price="$14.99"/>
            <product type="1" id="D020" val="2600" price="$19.99"/>
            <product type="1" id="D050" val="7500" price="$49.99"/></iap>)"));
        // The section holds only a node handle into doc, which is destroyed when SetUp returns, so
        // initIAP has to read what it needs during this call.
        shop->initIAP(ConfigSection{{doc.first_child()}, 0, {}});
        // The reply covers a single pack and writes its id in lower case, d005 for the configured
        // D005. The pack test expects this price on the second cell, while the first, absent from
        // the reply, keeps its config price.
        if (!pc) shop->finishGooglePlayIabInfo({{"details", {{"d005", R"({"price":"HK$38.00"})"}}}});
        ShopDialogs::wire();
    }
    void TearDown() override {
        shop.reset();
        player.reset();
        CC::setFACEBOOK_CURRENCY("");
        CC::setFACEBOOK_EXCHANGE(0);
        DialogScreensEnv::TearDown();
    }

    // The contents a shop reply would carry, with list sizes the tests count on: four coin packs,
    // five aim tools and four cues. The three gAim prices are chosen to give round discounts
    // against the single one.
    std::shared_ptr<ShopWithCuesVo> record() {
        auto vo = std::make_shared<ShopWithCuesVo>();
        vo->goldenCoins = {item(2, "G1000", 1000, 10), item(2, "G5500", 5500, 50),
                           item(2, "G12000", 12000, 100), item(2, "G30000", 30000, 220)};
        vo->aimTools = {item(4, "gAim001", 1, 10), item(4, "gAim010", 10, 80), item(4, "gAim050", 50, 350),
                        item(5, "AS1", 1, 3, 300), item(6, "AB1", 1, 0, 100)};
        vo->cues = {cue("cue1002", 0, 8000), cue("cue1003", 120, 30000), cue("cue3", 60, 20000),
                    cue("cue4", 90, 0)};
        vo->heart = item(9, "H1", 1, 1);
        return vo;
    }

    // Opens the dialog first and then sends the record as the success notification, since no
    // server answers here and the dialog must be showing to take it in. EXPECT is used because
    // googletest's ASSERT macros need a function that returns void.
    std::shared_ptr<ShopDialogMediator> openOn(int type) {
        backdrop(false);
        DialogUtils::showShopDialog(type, 10);
        auto m = ShopDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        F::getInstance().sendNotification(F::GET_SHOP_VO_SUCCESS, record());
        return m;
    }
    // Checks what surrounds the items, whichever tab is open: title, balances, heart button and
    // tab icons.
    void expectFrame(const platform::PixelImage& img, const ShopDialogMediator& m) {
        UdShop* v = m.view();
        expectDialogInWindow(img, box(*v));
        expectText(img, v->titleLabel(), 30, "title");
        expectText(img, v->coinsVal()->label(), 20, "coins");
        expectText(img, v->diamondsVal()->label(), 15, "diamonds");
        expectText(img, v->heartsVal()->label(), 5, "hearts");
        expectText(img, v->buyHeartBt(), 20, "buy hearts");
        EXPECT_GT(colourCount(img, box(*v->tabIcons().front())), 8u) << "coin tab icon";
        // Every tab's icon, the cue tab's two crossed sticks too, lies on the tab bar.
        const auto bar = v->tabBar()->getBounds(nullptr);
        // Icon and bar bounds are both taken against the same null target, so they can be compared
        // directly; half a unit on each side is allowed for rounding.
        for (const auto& icon : v->tabIcons()) {
            const auto b = icon->getBounds(nullptr);
            EXPECT_TRUE(b.x >= bar.x - 0.5f && b.y >= bar.y - 0.5f && b.right() <= bar.right() + 0.5f &&
                        b.bottom() <= bar.bottom() + 0.5f)
                << icon->name() << " [" << b.x << "," << b.y << " " << b.width << "x" << b.height
                << "] off the bar";
        }
    }
    // Exactly the first shown cells must be visible. The hidden ones are checked for that alone,
    // as they have no text or icon in the picture.
    void expectCells(const platform::PixelImage& img, const ShopDialogMediator& m, size_t shown) {
        const auto& cells = m.view()->items()->itemsVec();
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i]->visible(), i < shown) << i;
            if (i >= shown) continue;
            expectText(img, cells[i]->valueLab(), 10, "amount");
            expectText(img, cells[i]->buyBt(), 15, "buy button");
            EXPECT_GT(colourCount(img, box(*cells[i]->icon())), 6u) << "item icon " << i;
        }
    }

    std::shared_ptr<PlayerProxy> player;
    std::shared_ptr<ShopDatasProxy> shop;
};

TEST_P(ShopScreens, CoinsTab) {
    auto m = openOn(2);
    const auto img = capture("shop_coins");
    ASSERT_FALSE(img.empty());
    expectFrame(img, *m);
    expectCells(img, *m, 4);
    // The load itself reaches no server, but the record delivered by openOn fills the tab, so the
    // failure label must not be showing.
    EXPECT_FALSE(m->view()->failLab()->visible());
}

TEST_P(ShopScreens, AimToolsWithBadges) {
    auto m = openOn(4);
    const auto img = capture("shop_aimtools");
    ASSERT_FALSE(img.empty());
    expectFrame(img, *m);
    expectCells(img, *m, 5);
    const auto& cells = m->view()->items()->itemsVec();
    // The single tool is the price the larger packs are measured against, so it carries no badge
    // itself.
    EXPECT_FALSE(cells[0]->offTag()->visible());
    EXPECT_FALSE(cells[3]->offTag()->visible()) << "silver";
    EXPECT_FALSE(cells[4]->offTag()->visible()) << "bronze, for gold";
    for (int i : {1, 2}) {
        ASSERT_TRUE(cells[size_t(i)]->offTag()->visible()) << i;
        // The red badge and its text.
        const auto [colour, share] = dominant(img, box(*cells[size_t(i)]->offTag()));
        // Bits 16 to 23 of the colour hold red; the most frequent colour inside the badge must be
        // strong in it.
        EXPECT_GT((colour >> 16) & 0xFF, 150u) << "badge " << i;
        (void)share;
        expectText(img, cells[size_t(i)]->offLab(), 10, "badge text");
    }
    // One tool costs 10, so ten would cost 100; the pack asks 80, which is 20% less.
    EXPECT_EQ(cells[1]->offLab()->text(), "20% OFF");
    // Fifty single tools would cost 500 and the pack asks 350, which is 30% less.
    EXPECT_EQ(cells[2]->offLab()->text(), "30% OFF");
}

TEST_P(ShopScreens, CueRows) {
    auto m = openOn(7);
    const auto img = capture("shop_cues");
    ASSERT_FALSE(img.empty());
    expectFrame(img, *m);
    // The view hands out its cue rows through a more general type; the cast gets at the paged rows
    // and fails the test if another kind was built.
    auto* rows = dynamic_cast<ShopInventoryCueRows*>(m->view()->cueRows());
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(m->view()->items()->visible());
    // Each row of the first page must be filled, which the four cues of record() are enough for,
    // with at least one left over for the right arrow.
    for (int i = 0; i < ItemsCueShopItem::PAGE; ++i) {
        CueShopItem* row = rows->rows()->item(i);
        ASSERT_TRUE(row->visible()) << i;
        EXPECT_GT(colourCount(img, box(*row)), 30u) << "row " << i;
        expectText(img, row->chargeLabel(), 5, "charges");
    }
    EXPECT_TRUE(rows->rows()->rightBt()->visible()) << "four cues: a second page";
    EXPECT_FALSE(rows->rows()->leftBt()->visible());
}

TEST_P(ShopScreens, DiamondPacksWithTheirPrices) {
    auto m = openOn(1);
    const auto img = capture(GetParam().pad ? "shop_packs_pc_labels" : "shop_packs_store_prices");
    ASSERT_FALSE(img.empty());
    expectFrame(img, *m);
    expectCells(img, *m, 6);
    const auto& cells = m->view()->items()->itemsVec();
    if (GetParam().pad) {
        // The dollar price times the 0.9 rate, cut to cents: 1.99 gives 1.791 and so 1.79, and
        // 49.99 gives 44.991 and so 44.99.
        EXPECT_EQ(cells[0]->buyBt()->label(), "EUR 1.79");
        EXPECT_EQ(cells[5]->buyBt()->label(), "EUR 44.99");
    } else {
        EXPECT_EQ(cells[0]->buyBt()->label(), "$1.99");
        EXPECT_EQ(cells[1]->buyBt()->label(), "HK$38.00");
    }
}

TEST_P(ShopScreens, PriceList) {
    backdrop(false);
    // This cue has both a diamond and a gold price, so both buttons have something to show. The
    // dialog is opened directly, without the shop behind it.
    DialogUtils::showShopPriceListDialog(std::shared_ptr<CueShopItemVo>(cue("cue1003", 120, 30000)));
    auto d = ShopItemPriceListDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const auto img = capture("shop_price_list");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectText(img, d->view()->diamondBt(), 15, "diamond price");
    expectText(img, d->view()->goldBt(), 20, "gold price");
    expectText(img, d->view()->valueLab(), 3, "amount");
    EXPECT_GT(colourCount(img, box(*d->view()->icon())), 6u) << "item picture";
}

TEST_P(ShopScreens, PurchaseConfirmation) {
    auto m = openOn(2);
    // The confirmation appears in the shared system info dialog on top of the open shop, so the
    // checks go to that mediator and not to the shop's.
    DialogUtils::showConfirmBuyItem(item(2, "G5500", 5500, 50), 1, 50);
    auto info = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(info && info->isShow());
    const auto img = capture("shop_confirm_buy");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*info->view()));
    expectText(img, info->view()->infoLab(), 60, "question");
    expectText(img, info->view()->okBt(), 15, "buy button");
    EXPECT_NE(info->shownText().find("50"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // Turns the language's hyphen into an underscore, as googletest
                             // accepts no hyphen in a test name; the pad flag keeps the two shots
                             // of a language apart.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
