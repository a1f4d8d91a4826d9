/*
 * Checks the cue rows of the shop and of the cue chooser, the rating bars in them, and the pager
 * that shows three rows at a time. Rows are filled from a record, the charges left and the
 * selected cue's id; their buttons then either send a buy request, caught in the sent list, or
 * change the CueDatasProxy directly. The fixture runs a real proxy on an in-memory settings map
 * and counts the cue pictures handed out and given back.
 */
#include <gtest/gtest.h>

#include <map>

#include "../CompEnv.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/view/fui/comp/dialog/CueShopItem.h"
#include "billiard/view/fui/comp/dialog/ItemsCueShopItem.h"

using namespace billiard;

namespace {

// A shop record of type 7. The default spin of 12 lies above the bar's ten pips on purpose, so
// that filling a row also exercises the limit.
CueShopItemVoPtr cue(const std::string& id, int priceD, int priceG, bool canFix, int fixType, int fixVal,
                     int charge, int power = 3, int aim = 4, int spin = 12) {
    auto r = std::make_shared<CueShopItemVo>();
    r->type = 7;
    r->productId = id;
    r->value = 1;
    r->priceD = priceD;
    r->priceG = priceG;
    r->canFix = canFix;
    r->fixType = fixType;
    r->fixVal = fixVal;
    r->charge = charge;
    r->power = power;
    r->aim = aim;
    r->spin = spin;
    return r;
}

// Shared by all the cases here. env stands first because the proxy is given a pointer to its
// timers: members are destroyed in reverse order, so the proxy goes before the loop it points
// into.
struct CueRows : ::testing::Test {
    CompEnv env;
    std::map<std::string, RemoteValue> store;
    std::shared_ptr<CueDatasProxy> cues;
    std::vector<std::pair<std::string, std::any>> sent;
    int sprites = 0, released = 0;

    CueRows() {
        CueDatasProxy::Env e;
        // A key never written gives a default RemoteValue, as on a first run.
        e.getUserConfig = [this](const std::string& k) {
            auto it = store.find(k);
            return it == store.end() ? RemoteValue() : it->second;
        };
        e.setUserConfig = [this](const std::string& k, const RemoteValue& v) { store[k] = v; };
        e.timers = &env.loop->timers();
        cues = std::make_shared<CueDatasProxy>(std::move(e));
    }

    // Each call builds a new Env, but all of them point back at this fixture, so several rows
    // share one proxy, one sent list and one pair of counters.
    CueShopItem::Env rowEnv() {
        CueShopItem::Env r;
        r.getCueSprite = [this](const std::string& id) {
            ++sprites;
            // The picture is named after the cue id, which lets a test tell whose picture a row
            // holds.
            auto s = std::make_shared<platform::Sprite>();
            s->setName(id);
            return s;
        };
        r.releaseCueSprite = [this](const std::shared_ptr<platform::Sprite>& s) {
            ++released;
            s->removeFromParent();
        };
        r.send = [this](const std::string& n, std::any b) { sent.emplace_back(n, std::move(b)); };
        r.cues = [this] { return cues.get(); };
        return r;
    }
};

// With 100 charges and a full price of 50, each whole ten used costs 5: 35 left means 65 used, 6
// tens, price 30. At 90 left one ten is used and costs 5; at 91 only 9 are used and the repair is
// free. A cue that can't be repaired costs 0 even when empty.
TEST_F(CueRows, RepairPriceCountsWholeTensOfUsedCharges) {
    struct Case {
        int left;
        int price;
    };
    const Case cases[] = {{35, 30}, {95, 0}, {0, 50}, {100, 0}, {-1, 50}, {89, 5}, {90, 5}, {91, 0}};
    auto r = cue("c", 10, 0, true, 1, 50, 100);
    for (const auto& c : cases) EXPECT_EQ(CueShopItem::fixPrice(*r, c.left), c.price) << c.left;
    EXPECT_EQ(CueShopItem::fixPrice(*cue("c", 10, 0, false, 1, 50, 100), 0), 0);
}

// left is -1 for a cue that is not owned. Such a shop row shows full charges and the repair price,
// in diamonds for fixType 1 and coins for 2, but no repair button. It offers one way to buy:
// diamonds when priceD is set, even if priceG is too, otherwise coins. In the chooser a cue with
// no charges left can't be chosen, and the default cue shows no charges at all.
TEST_F(CueRows, FillShowsWhatEachModeAndStateAllows) {
    struct Case {
        const char* name;
        bool inShop;
        CueShopItemVoPtr r;
        int left;
        const char* selected;
        const char* charges;  // "" = hidden
        bool fixBt, fixD, fixG, check, choice, buyD, buyG, mark;
    };
    const Case cases[] = {
        {"shop, not owned, diamonds", true, cue("c1", 20, 500, true, 1, 50, 100), -1, "cue0", "100/100",
         false, true, false, false, false, true, false, false},
        {"shop, not owned, coins only", true, cue("c1", 0, 500, true, 2, 50, 100), -1, "cue0", "100/100",
         false, false, true, false, false, false, true, false},
        {"shop, owned and used", true, cue("c1", 20, 0, true, 1, 50, 100), 35, "c1", "35/100", true, true,
         false, true, false, false, false, true},
        {"choice, default cue", false, cue("cue0", 0, 0, false, 0, 0, 0), -1, "c1", "", false, false, false,
         false, true, false, false, false},
        {"choice, default cue selected", false, cue("cue0", 0, 0, false, 0, 0, 0), -1, "cue0", "", false,
         false, false, false, false, false, false, true},
        {"choice, empty repairable", false, cue("c1", 20, 0, true, 2, 50, 100), 0, "cue0", "0/100", true,
         false, true, true, false, false, false, false},
        {"choice, full cue not selected", false, cue("c1", 20, 0, true, 1, 50, 100), 100, "cue0", "100/100",
         false, false, false, true, true, false, false, false},
        {"choice, selected, not repairable", false, cue("c1", 20, 0, false, 1, 50, 100), 5, "c1", "5/100",
         false, false, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CueShopItem row(c.inShop, rowEnv());
        // The spinner stands in for the row until its first record arrives.
        EXPECT_TRUE(row.spinner()->visible());
        row.setCueShopItemVo(*c.r, c.left, c.selected, true);
        EXPECT_FALSE(row.spinner()->visible());
        const bool chargesShown = std::string(c.charges) != "";
        EXPECT_EQ(row.chargeLabel()->visible(), chargesShown);
        EXPECT_EQ(row.chargeTitle()->visible(), chargesShown);
        if (chargesShown) {
            EXPECT_EQ(row.chargeLabel()->text(), c.charges);
        }
        EXPECT_EQ(row.fixBt()->visible(), c.fixBt);
        EXPECT_EQ(row.fixDiamondVal()->visible(), c.fixD);
        EXPECT_EQ(row.fixCoinVal()->visible(), c.fixG);
        EXPECT_FALSE(row.fixTitle()->visible());
        EXPECT_EQ(row.autoFixCheck()->visible(), c.check);
        EXPECT_EQ(row.choiceBt()->visible(), c.choice);
        EXPECT_EQ(row.buyDiamondBt()->visible(), c.buyD);
        EXPECT_EQ(row.buyCoinBt()->visible(), c.buyG);
        EXPECT_EQ(row.mark()->visible(), c.mark);
        if (c.buyD) {
            EXPECT_EQ(row.buyDiamondBt()->label(), std::to_string(c.r->priceD));
        }
        if (c.buyG) {
            EXPECT_EQ(row.buyCoinBt()->label(), std::to_string(c.r->priceG));
        }
        EXPECT_EQ(row.powComp()->val(), 3);
        EXPECT_EQ(row.spinComp()->val(), 10);  // above ten counts as ten
        ASSERT_TRUE(row.cueSprite());
        EXPECT_EQ(row.cueSprite()->name(), c.r->productId);
    }
}

TEST_F(CueRows, RatingBarFillsItsFirstPips) {
    CueValComp bar("Power");
    EXPECT_EQ(bar.titleLabel()->text(), "Power:");
    // One bar takes all the values in turn, so the step from 15 to -2 also proves that pips filled
    // earlier are cleared.
    for (int v : {0, 4, 10, 15, -2}) {
        bar.setVal(v);
        int shown = 0;
        for (int i = 0; i < CueValComp::PIPS; ++i) shown += bar.fullPip(i)->visible() ? 1 : 0;
        EXPECT_EQ(shown, std::clamp(v, 0, 10)) << v;
        // The count alone would also fit a bar filled from its far end; for 4 the pip at index 3
        // has to be lit as well.
        if (v > 0 && v <= 10) {
            EXPECT_TRUE(bar.fullPip(v - 1)->visible());
        }
    }
}

TEST_F(CueRows, ButtonsAskTheBuyFlowAndTheInventory) {
    // Records are split by semicolons; the second field is the cue id and the third its charges
    // left.
    cues->updateCueDatas("1,c1,35;1,c2,80");
    CueShopItem row(false, rowEnv());
    auto r = cue("c1", 20, 0, true, 1, 50, 100);
    row.setCueShopItemVo(*r, 35, "cue0", true);
    row.fixBt()->trigger();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, VarevedGameFacade::BEGIN_SHOP_BUY);
    auto fix = std::any_cast<CueShopItemVoPtr>(sent[0].second);
    EXPECT_EQ(fix->productId, "c1");
    // A repair goes through the same buy request as a purchase, told apart by type 8 instead of 7.
    // Its fixVal is the price for the 65 used charges, 30, not the full 50 of the record.
    EXPECT_EQ(fix->type, 8);
    EXPECT_EQ(fix->value, 1);
    EXPECT_EQ(fix->fixType, 1);
    EXPECT_EQ(fix->fixVal, 30);
    row.choiceBt()->trigger();
    EXPECT_EQ(cues->selectedId(), "c1");
    row.autoFixCheck()->trigger();  // off
    EXPECT_FALSE(cues->wantedAutoFix("c1"));
    // The changed tick is only a wish held by the proxy; the saved setting stays on until
    // saveSetAutoFixVals.
    EXPECT_TRUE(cues->getCueAutoFix("c1"));  // only when the dialog closes

    CueShopItem shopRow(true, rowEnv());
    auto r2 = cue("c9", 20, 0, true, 1, 50, 100);
    shopRow.setCueShopItemVo(*r2, -1, "cue0", true);
    shopRow.buyDiamondBt()->trigger();
    // Still just the repair and this purchase: choosing a cue and changing the tick went to the
    // proxy and sent nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::any_cast<CueShopItemVoPtr>(sent[1].second)->productId, "c9");
    EXPECT_EQ(std::any_cast<CueShopItemVoPtr>(sent[1].second)->type, 7);
    shopRow.setBuyedInShop("c9");
    EXPECT_FALSE(shopRow.buyDiamondBt()->visible());
    // In the shop the mark goes with owning the cue: c9 gets it on purchase although cue0 is the
    // selected one.
    EXPECT_TRUE(shopRow.mark()->visible());
}

TEST_F(CueRows, UpdatesInPlaceAfterRepairAndSelection) {
    CueShopItem empty(false, rowEnv()), other(false, rowEnv()), def(false, rowEnv());
    empty.setCueShopItemVo(*cue("c1", 20, 0, true, 1, 50, 100), 0, "c2", true);
    other.setCueShopItemVo(*cue("c2", 20, 0, true, 1, 50, 100), 60, "c2", true);
    def.setCueShopItemVo(*cue("cue0", 0, 0, false, 0, 0, 0), -1, "c2", true);
    EXPECT_FALSE(empty.choiceBt()->visible());
    EXPECT_TRUE(empty.fixBt()->visible());
    // Every row hears of the new selection and compares it with its own cue: cue0 gains the mark,
    // and c2 loses it and can be chosen again.
    for (auto* r : {&empty, &other, &def}) r->setSelectedInShop("cue0");
    EXPECT_FALSE(empty.choiceBt()->visible());  // empty: still not choosable
    EXPECT_TRUE(other.choiceBt()->visible());
    EXPECT_TRUE(def.mark()->visible());
    EXPECT_FALSE(def.choiceBt()->visible());
    EXPECT_FALSE(other.mark()->visible());
    other.setFixedInShop("c1");  // another cue's repair
    EXPECT_EQ(other.chargeLabel()->text(), "60/100");
    // The repair fills the charges to the maximum, which removes the button and the price. The cue
    // also becomes choosable, as it now has charges and cue0 is the selected one.
    empty.setFixedInShop("c1");
    EXPECT_EQ(empty.chargeLabel()->text(), "100/100");
    EXPECT_FALSE(empty.fixBt()->visible());
    EXPECT_FALSE(empty.fixDiamondVal()->visible());
    EXPECT_TRUE(empty.choiceBt()->visible());
}

// Seven cues make pages of 3, 3 and 1, and the last page hides its spare slots. Exactly three cues
// fit on one page, so no right button appears.
TEST_F(CueRows, PagerStepsThreeAtATime) {
    struct Case {
        int count;
        std::vector<int> pageSizes;
    };
    const Case cases[] = {{7, {3, 3, 1}}, {3, {3}}, {1, {1}}, {6, {3, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<CueShopItemVoPtr> list;
        for (int i = 0; i < c.count; ++i)
            list.push_back(cue("c" + std::to_string(i), 10, 0, false, 0, 0, 10));
        ItemsCueShopItem pager(false, rowEnv());
        pager.setDatas(list);
        pager.init();
        auto shown = [&] {
            int n = 0;
            for (int i = 0; i < 3; ++i) n += pager.item(i)->visible() ? 1 : 0;
            return n;
        };
        EXPECT_FALSE(pager.leftBt()->visible());
        EXPECT_EQ(pager.rightBt()->visible(), c.count > 3);
        EXPECT_EQ(shown(), c.pageSizes[0]);
        for (size_t p = 1; p < c.pageSizes.size(); ++p) {
            pager.rightBt()->trigger();
            EXPECT_EQ(shown(), c.pageSizes[p]);
            EXPECT_TRUE(pager.leftBt()->visible());
            EXPECT_EQ(pager.rightBt()->visible(), p + 1 < c.pageSizes.size());
            // Page p starts at record p * 3, so the second page opens with c3.
            EXPECT_EQ(pager.item1()->record().productId, "c" + std::to_string(p * 3));
        }
        // Steps back once for each page after the first: with three pages the body runs for p = 2
        // and p = 1, and with one page not at all.
        for (size_t p = c.pageSizes.size(); p-- > 1;) pager.leftBt()->trigger();
        EXPECT_EQ(pager.firstIndex(), 0);
        EXPECT_FALSE(pager.leftBt()->visible());
        EXPECT_EQ(shown(), c.pageSizes[0]);
    }
}

TEST_F(CueRows, PagerFillsFromTheInventoryAndKeepsAChangedBoxAcrossPages) {
    cues->updateCueDatas("1,c0,5;1,c1,6,1;1,c2,7;1,c3,8");
    std::vector<CueShopItemVoPtr> list;
    for (int i = 0; i < 4; ++i) list.push_back(cue("c" + std::to_string(i), 10, 0, true, 1, 50, 100));
    // The gap takes a place of its own: the first page holds c0, c1 and an empty slot, and c2 and
    // c3 move to the next.
    list.insert(list.begin() + 2, nullptr);  // a missing record hides its slot only
    ItemsCueShopItem pager(false, rowEnv());
    pager.setDatas(list);
    pager.init();
    // The list carries no charges; the pager looked up c0's 5 in the proxy by id.
    EXPECT_EQ(pager.item1()->leftCount(), 5);
    EXPECT_TRUE(pager.item1()->autoFixCheck()->isSelected());
    EXPECT_FALSE(pager.item2()->autoFixCheck()->isSelected());  // flag 1: off
    EXPECT_FALSE(pager.item3()->visible());
    pager.item1()->autoFixCheck()->trigger();  // c0 off
    // Leaving the page and coming back refills the rows, so the unsaved tick has to come from the
    // proxy and not from the check box itself.
    pager.rightBt()->trigger();
    pager.leftBt()->trigger();
    EXPECT_FALSE(pager.item1()->autoFixCheck()->isSelected());
    pager.item1()->autoFixCheck()->trigger();  // back on: no change left
    cues->saveSetAutoFixVals();
    // c0 was switched off and on again, which matches its saved setting, so saving leaves nothing
    // to sync.
    EXPECT_TRUE(cues->getSyncDatas(false).empty());
    pager.item2()->autoFixCheck()->trigger();  // c1 on
    cues->saveSetAutoFixVals();
    auto records = cues->getSyncDatas(false);
    ASSERT_EQ(records.size(), 1u);
    // The flag is inverted: 0 means automatic repair is on, and the 1 loaded for c1 meant off.
    EXPECT_EQ(records[0]->datasText(), "c1,0");
    // Every shown row gives its picture back.
    const int before = released;
    pager.releaseAllCueObjs();
    // Counted as a difference because paging may already have given pictures back. Two rows hold
    // one here, c0 and c1; the slot of the missing record has none.
    EXPECT_EQ(released - before, 2);
}

}  // namespace
