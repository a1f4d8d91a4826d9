// The cue-choice dialog over the table, drawn offscreen on the PC and phone screens in both
// languages: owned cues with a repair button and the automatic-repair box, paging, choosing and
// closing with a changed box.
#include <gtest/gtest.h>

#include <map>

#include "DialogScreensEnv.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/pic/CuePicProxy.h"
#include "billiard/view/dialog/CueChoiceDialogMediator.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Builds a shop record with fixed type and value, so each stub cue below differs only in repair
// terms, charges and the three strengths. The last four numbers are charge, power, aim and spin,
// in that order, and all are plain ints that the compiler can't tell apart.
CueShopItemVoPtr cue(const std::string& id, bool canFix, int fixType, int fixVal, int charge, int power,
                     int aim, int spin) {
    auto r = std::make_shared<CueShopItemVo>();
    r->type = 7;
    r->productId = id;
    r->value = 1;
    r->canFix = canFix;
    r->fixType = fixType;
    r->fixVal = fixVal;
    r->charge = charge;
    r->power = power;
    r->aim = aim;
    r->spin = spin;
    return r;
}

class CueChoiceScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        // GTEST_SKIP in the base only leaves the base's SetUp. Without this check the code below
        // would go on and use a null loop.
        if (IsSkipped()) return;
        CueDatasProxy::Env e;
        // A key that was never stored answers a default RemoteValue, and the lookup with find adds
        // no entry to the map.
        e.getUserConfig = [this](const std::string& k) {
            auto it = store.find(k);
            return it == store.end() ? RemoteValue() : it->second;
        };
        e.setUserConfig = [this](const std::string& k, const RemoteValue& v) { store[k] = v; };
        // The loop is made by the base's SetUp, so that call has to come first.
        e.timers = &loop->timers();
        // Answers inside the call, so no test has to wait for a reply. Ids outside the four below
        // are left out of the answer, and the failure callback is never used.
        e.fetchCues = [](const std::vector<std::string>& ids, auto done, auto) {
            std::vector<CueShopItemVoPtr> out;
            for (const auto& id : ids) {
                if (id == "cue1002") out.push_back(cue(id, true, 1, 50, 100, 6, 5, 4));
                if (id == "cue1003") out.push_back(cue(id, true, 2, 800, 200, 8, 7, 9));
                if (id == "cue1") out.push_back(cue(id, false, 0, 0, 50, 2, 3, 3));
                if (id == "cue2") out.push_back(cue(id, true, 2, 1000, 100, 4, 4, 4));
            }
            done(out);
        };
        // Lines in traces become test failures in the base's TearDown, so an error logged by the
        // cue data fails the test.
        e.logError = [this](const std::string& l) { traces.push_back(l); };
        cues = std::make_shared<CueDatasProxy>(std::move(e));
        F::getInstance().registerProxy(cues);
        CuePicProxy::Env pe;
        // Cues without an atlas picture have no download here: they keep the default picture.
        pe.logError = [this](const std::string& l) { picErrors.push_back(l); };
        // The fixture holds this proxy itself and doesn't register it in the facade, unlike the
        // cue data above.
        pics = std::make_shared<CuePicProxy>(std::move(pe));
        CueChoiceDialogMediator::Services s;
        s.diamonds = [] { return 1234; };
        s.coins = [] { return 56789; };
        // Only notes the request as a (type, pos) pair. No shop dialog opens.
        s.showShopDialog = [this](int type, int pos) { shops.emplace_back(type, pos); };
        CueChoiceDialogMediator::create(s);
        CueChoiceDialogMediator::wireDialog();
        // Entries are split by semicolons. The third field is the charges left, so cue1002 has 35
        // of its 100, and a fourth field of 1 turns automatic repair off, as for cue1003. The
        // closing entry that starts with 6 names the selected cue.
        cues->updateCueDatas("1,cue1002,35;1,cue1003,200,1;1,cue1,50;1,cue2,0;6,cue1003");
    }
    void TearDown() override {
        DialogScreensEnv::TearDown();
        pics.reset();
        cues.reset();
    }

    // Hides the base's member of the same name, which holds the assets. Code in this class sees
    // the saved settings, while the base's methods still use their own.
    std::map<std::string, RemoteValue> store;
    std::shared_ptr<CueDatasProxy> cues;
    std::shared_ptr<CuePicProxy> pics;
    std::vector<std::pair<int, int>> shops;
    // Kept apart from traces, so a line here doesn't fail the test in TearDown.
    std::vector<std::string> picErrors;
};

TEST_P(CueChoiceScreens, OwnedCuesWithRepairAndTheAutomaticRepairBox) {
    backdrop(true);
    DialogUtils::showCueoiceDialog(false);
    auto d = CueChoiceDialogMediator::mediator();
    // Stops the test here, since everything below goes through d.
    ASSERT_TRUE(d && d->isShow());
    UdCueChoice* v = d->view();
    ItemsCueShopItem* pager = v->items();
    ASSERT_TRUE(pager->visible());
    // The fetch stub has already answered, so the list is shown and nothing is loading.
    EXPECT_FALSE(v->spinner()->visible());
    // cue0 first, then the owned cues in the server's order
    EXPECT_EQ(pager->item1()->record().productId, "cue0");
    EXPECT_EQ(pager->item2()->record().productId, "cue1002");
    EXPECT_EQ(pager->item3()->record().productId, "cue1003");
    // Five cues at three rows a page: cue0, cue1002 and cue1003 here, cue1 and cue2 on the next
    // page.
    EXPECT_TRUE(pager->rightBt()->visible());
    CueShopItem* worn = pager->item2();
    EXPECT_TRUE(worn->fixBt()->visible());
    EXPECT_EQ(worn->fixVal(), 30);
    EXPECT_TRUE(worn->autoFixCheck()->visible());
    // The loaded entry for cue1002 has no flag, and the box is then on.
    EXPECT_TRUE(worn->autoFixCheck()->isSelected());
    EXPECT_FALSE(pager->item3()->autoFixCheck()->isSelected());  // flag 1
    EXPECT_TRUE(pager->item3()->mark()->visible());              // the selected cue
    EXPECT_TRUE(pager->item1()->choiceBt()->visible());
    EXPECT_EQ(v->diamondsVal()->label()->text(), "1,234");

    const platform::PixelImage img = capture("dialog_cue_choice");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 40, "title");
    expectText(img, worn->fixBt(), 30, "repair button");
    expectText(img, worn->autoFixCheck(), 30, "automatic-repair box");
    expectText(img, worn->chargeLabel(), 15, "charges");
    expectText(img, v->shopBt(), 20, "shop button");
    expectText(img, v->diamondsVal(), 20, "diamonds");
    // The cue pictures are drawn in their strips.
    for (auto* row : {pager->item1(), worn, pager->item3()})
        EXPECT_GT(colourCount(img, box(*row->cueStrip())), 20u) << row->record().productId;
}

TEST_P(CueChoiceScreens, ChoosingPagingAndClosingWithAChangedBox) {
    DialogUtils::showCueoiceDialog(false);
    auto d = CueChoiceDialogMediator::mediator();
    ASSERT_TRUE(d);
    // Paging refills the same three rows, so these pointers stay good but mean other cues: item2
    // is cue1002 on the first page and cue2 on the second.
    ItemsCueShopItem* pager = d->view()->items();
    // Moves the selection away from cue1003, which must then lose its mark and offer its choice
    // button again.
    pager->item2()->choiceBt()->trigger();  // cue1002
    EXPECT_EQ(cues->selectedId(), "cue1002");
    EXPECT_TRUE(pager->item2()->mark()->visible());
    EXPECT_FALSE(pager->item3()->mark()->visible());
    EXPECT_TRUE(pager->item3()->choiceBt()->visible());
    pager->item2()->autoFixCheck()->trigger();  // off, on this page
    pager->rightBt()->trigger();
    EXPECT_EQ(pager->item1()->record().productId, "cue1");
    EXPECT_TRUE(pager->item2()->visible());  // cue2: empty but repairable, so still owned
    // The second page holds only two of the five cues, so its third row is hidden.
    EXPECT_FALSE(pager->item3()->visible());
    EXPECT_TRUE(pager->item2()->fixBt()->visible());
    // With no charges left cue2 can be repaired but not chosen.
    EXPECT_FALSE(pager->item2()->choiceBt()->visible());
    pager->leftBt()->trigger();
    EXPECT_FALSE(pager->item2()->autoFixCheck()->isSelected());  // kept across pages
    // A repair done in the shop updates the row without reopening.
    F::getInstance().sendNotification(F::CUE_FIX_IN_SHOP_SUCCESS, std::string("cue1002"));
    // The row started at 35 charges. The notification alone brings it up to the cue's full 100.
    EXPECT_EQ(pager->item2()->chargeLabel()->text(), "100/100");
    d->view()->shopBt()->trigger();
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0], std::make_pair(7, 101));
    d->unShowNow();
    EXPECT_FALSE(d->isShow());
    // The box was changed on the row. Here the test makes sure that the change has reached the cue
    // data once the dialog is closed.
    EXPECT_FALSE(cues->getCueAutoFix("cue1002"));
    std::vector<std::string> records;
    for (const auto& r : cues->getSyncDatas(false)) records.push_back(r->datasText());
    ASSERT_FALSE(records.empty());
    // The 1 means automatic repair is off, the same flag that the loaded text carries for cue1003.
    EXPECT_EQ(records.back(), "cue1002,1");
    EXPECT_FALSE(pager->item1()->cueSprite());  // pictures given back
}

INSTANTIATE_TEST_SUITE_P(Screens, CueChoiceScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen in zh-CN is replaced, which gives Pc_zh_CN.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
