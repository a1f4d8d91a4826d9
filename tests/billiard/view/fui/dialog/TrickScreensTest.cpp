// The trick list, my-tricks and trick detail dialogs drawn offscreen on the PC and phone screens
// in both languages over the real trick list model; pixels of what they show are checked.
#include <gtest/gtest.h>

#include "DialogScreensEnv.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/view/dialog/TrickDialogs.h"
#include "billiard/view/dialog/TrickListMediator.h"
#include "billiard/view/dialog/TrickMyListMedaitor.h"
#include "billiard/view/dialog/TrickPlayDialogMediator.h"
#include "common/utils/StringUtils.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Spreads the figures by id, so rows differ from each other yet are the same on every run. Trick 8
// gets type and shot limit 1 + 8 % 3 = 3, finish 8 % 7 = 1, rate 24 % 23 = 1 and rate count 8 % 5
// = 3. The options hold three entries, of which the detail test expects two as rule icons.
TrickServerInfoVoPtr trick(int32_t id, int32_t state, const std::string& title) {
    auto r = std::make_shared<TrickServerInfoVo>();
    r->id = id;
    r->state = state;
    r->trickType = 1 + id % 3;
    r->shotLimit = 1 + id % 3;
    r->trickTitle = title;
    r->username = "Player " + std::to_string(id);
    r->userId = "u" + std::to_string(id);
    r->challenge = 20 + id;
    r->finish = id % 7;
    r->rate = id * 3 % 23;
    r->rateCount = id % 5;
    r->options = R"({"gb":1,"st":3,"pio":1})";
    return r;
}

// Puts a real TrickListProxy behind the dialogs and replaces what surrounds it: remote calls are
// answered from the records map, the store is a map in memory, and the timer runs its work at
// once. The dialogs reach the same model through TrickDialogServices, so a test opens a dialog,
// takes its mediator's view and compares that with the captured picture.
class TrickScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before the rest is built.
        if (IsSkipped()) return;
        // Ids 1 to 15 are the ranked tricks served by page; 100 to 102 are added below for the
        // player's own list.
        for (int32_t i = 1; i <= 15; ++i) records[i] = trick(i, 1, "Pocket Drill " + std::to_string(i));
        records[100] = trick(100, 100, "From Your Match");
        records[101] = trick(101, 0, "My Draft");
        records[102] = trick(102, 0, "Second Draft");
        TrickListProxy::Env env;
        // Turns plain ids into the remote list form that toRecords takes apart again, so the fake
        // calls pass ids and the records stay in one place.
        auto answer = [this](const std::vector<int32_t>& ids) {
            std::vector<RemoteValue> items;
            for (int32_t id : ids) items.emplace_back(id);
            return makeRemoteList(std::move(items));
        };
        // s is a zero-based start and n a page size, while ids start at 1: s = 6, n = 6 gives ids
        // 7 to 12, and s = 12 stops at 15 with three ids. The callback runs before the call
        // returns, so there is nothing to wait for.
        env.getRankListByType = [answer](int32_t, bool, int32_t s, int32_t n, auto r, auto) {
            std::vector<int32_t> ids;
            for (int32_t i = s; i < std::min(15, s + n); ++i) ids.push_back(i + 1);
            r(answer(ids));
        };
        // The 15 has to agree with the 15 ranked records, since the page count expected by the
        // list test rests on it.
        env.getTrickRankCount = [answer](auto r, auto) { r(answer({0, 15, 0, 0})); };
        // Five ids come back, but the saved tab is expected to fill three rows: as many as there
        // are records here whose state is not 1. Tricks 4 and 5 have state 1.
        env.getMyTrickList1601 = [answer](auto r, auto) { r(answer({100, 101, 102, 4, 5})); };
        // After the & come entries that begin with trick ids 8 and 9. Apart from the id they
        // differ in the third value, 1 against 0, which is what the list test sees as a finished
        // trick and one merely played.
        env.getMyTrickInfoStr1109 = [](auto r, auto) {
            r(RemoteValue(std::string("2,0;2,1;0,2&8,0,1,0,0;9,0,0,0,0")));
        };
        env.toRecords = [this](const RemoteValue& v,
                               std::vector<int32_t>*) -> std::optional<TrickListProxy::Records> {
            TrickListProxy::Records out;
            // The lookup uses operator[], which adds a null pointer for an unknown id, so each id
            // answered by the calls above must have a record in the map.
            for (const auto& item : remoteListItems(v))
                out.push_back(records[static_cast<int32_t>(item.toNumber())]);
            return out;
        };
        env.isLogin = [] { return true; };
        env.isPcVer = [] { return GetParam().pad; };
        env.isTrickEditor = [] { return false; };
        env.userId = [] { return std::string("me"); };
        // The count check keeps a missed read from adding an entry to the map; a missing key reads
        // as a default RemoteValue.
        env.readStore = [this](const std::string& k) { return stored.count(k) ? stored[k] : RemoteValue(); };
        env.writeStore = [this](const std::string& k, const RemoteValue& v) { stored[k] = v; };
        env.nowMs = [] { return 1000.0; };
        // Runs the delayed work inside the call itself, so no test has to pump a timer before it
        // captures the screen.
        env.delay = [](double, std::function<void()> fn) { fn(); };
        model = std::make_shared<TrickListProxy>(env);
        F::getInstance().registerProxy(model);
        model->showMyTrickRoomInfo();  // the state, so rows show their finish tags
        // Marks trick 100 as new, which the my-tricks test looks for as a badge on its first row.
        model->addNewInGameTrick(100);

        // These answers repeat those given to the model above (logged in, same user id, same pad
        // flag, no editor). Keep the two sets alike, or the dialogs and the model would act for
        // different players.
        auto s = std::make_shared<TrickDialogServices>();
        s->model = [this] { return model.get(); };
        s->isLogin = [] { return true; };
        s->isPcVer = [] { return GetParam().pad; };
        s->isTrickEditor = [] { return false; };
        s->selfUserId = [] { return std::string("me"); };
        s->exp = [] { return 1000; };
        s->expMinPublishTrick = [] { return 500; };
        s->levelByExp = [](int32_t) { return 5; };
        s->isSupportTrickshotRoom = [] { return true; };
        s->showTopTips = [](const std::string&) {};
        s->showPlayTrick = [](TrickServerInfoVoPtr r, int32_t id) { DialogUtils::showPlayTrick(r, id); };
        s->showTrickPublishSuccessDialog = [](TrickServerInfoVoPtr) {};
        s->showStartEditTrickshotDialog = [] {};
        s->showCreateOffer = [] {};
        s->trickOpenUrlPrefix = [] { return std::string("http://127.0.0.1:8080/oa.html?t"); };
        // Notifications go through the same facade instance the model was registered with.
        s->send = [](const std::string& n, std::any b) {
            F::getInstance().sendNotification(n, std::move(b));
        };
        s->logError = [](const std::string&) {};
        TrickDialogs::wire(s);
    }
    void TearDown() override { DialogScreensEnv::TearDown(); }
    // The title must be drawn; the other parts are checked just when the row shows them, as rows
    // differ in what they have. A hidden row ends this helper but not the calling test, which goes
    // on to the next row under its own trace.
    void expectRow(const platform::PixelImage& img, TrickRoomItemComp* row) {
        ASSERT_TRUE(row->visible());
        expectText(img, row->titleLab(), 20, "title");
        if (row->countLab()->visible()) expectText(img, row->countLab(), 8, "count");
        if (row->authorLab()->visible()) expectText(img, row->authorLab(), 12, "author");
        if (row->typeLab()->visible()) expectText(img, row->typeLab(), 12, "origin");
        if (row->stars()->visible()) {
            EXPECT_GT(colourCount(img, box(*row->stars())), 8u) << "stars";
        }
    }

    std::shared_ptr<TrickListProxy> model;
    std::map<int32_t, TrickServerInfoVoPtr> records;
    // Lives as long as the fixture, and the test framework makes a new fixture for each test, so
    // nothing stored by one test reaches another.
    std::map<std::string, RemoteValue> stored;
};

TEST_P(TrickScreens, TrickListWithSixRowsOnItsSecondOfThreePages) {
    backdrop(false);
    DialogUtils::showTrickList("200101", 6);
    auto d = TrickListMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    // The 8th trick was finished, the 9th only played.
    auto* v = d->listView();
    // Six rows over 15 tricks make pages of 6, 6 and 3. The second holds tricks 7 to 12, so
    // item(1) is trick 8 and item(2) is trick 9.
    EXPECT_EQ(v->pageInfoTxt()->text(), "2/3");
    const platform::PixelImage img = capture("dialog_trick_list");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    expectText(img, v->pageInfoTxt(), 10, "page label");
    for (int i = 0; i < UdTrickList::ROWS; ++i) {
        SCOPED_TRACE(i);
        expectRow(img, v->item(i));
    }
    EXPECT_TRUE(v->item(1)->finishTag()->visible());
    EXPECT_TRUE(v->item(1)->finishTag()->isFinish());
    EXPECT_TRUE(v->item(2)->finishTag()->visible());
    EXPECT_FALSE(v->item(2)->finishTag()->isFinish());
    EXPECT_GT(colourCount(img, box(*v->item(1)->finishTag())), 4u) << "finish tag";
    // A middle page has neighbours on both sides, so both arrows have to show; the first or last
    // page would not test this.
    EXPECT_TRUE(v->leftBt()->visible());
    EXPECT_TRUE(v->rightBt()->visible());
    EXPECT_GT(colourCount(img, box(*v->leftBt())), 8u);
    EXPECT_GT(colourCount(img, box(*v->rightBt())), 8u);
}

TEST_P(TrickScreens, MyTricksWithThreeTabsAndANewBadge) {
    backdrop(false);
    DialogUtils::showMyTrichshotDialog();
    auto d = TrickMyListMedaitor::mediator();
    ASSERT_TRUE(d && d->isShow());
    auto* v = d->listView();
    // No tab is chosen by the test: the saved tab is the one the dialog opens on, and the row
    // checks below depend on it.
    EXPECT_EQ(d->type(), TrickMyListMedaitor::TAB_SAVED);
    const platform::PixelImage img = capture("dialog_trick_my_list");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    expectText(img, v->tabBar(), 60, "three tabs");
    EXPECT_EQ(v->tabBar()->numTabs(), 3);
    expectText(img, v->createBt(), 15, "create button");
    EXPECT_GT(colourCount(img, box(*v->lvlSpr())), 8u) << "level tag";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectRow(img, v->item(i));
    }
    // Row widgets exist beyond the data and have to be hidden when there is no trick for them.
    EXPECT_FALSE(v->item(3)->visible());
    // Asserted rather than expected, because the pixel count that follows means nothing for a
    // hidden badge.
    ASSERT_TRUE(v->item(0)->newTag()->visible());
    EXPECT_GT(colourCount(img, box(*v->item(0)->newTag())), 8u) << "new badge";
    EXPECT_FALSE(v->item(1)->newTag()->visible());
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/1");
}

TEST_P(TrickScreens, DetailWithFourAndAHalfStarsRuleIconsAndLink) {
    backdrop(false);
    auto r = trick(57, 1, "Bank Shot");
    // 9 over 2 ratings is 4.5 stars. Left alone, trick 57 would have a rate of 171 % 23 = 10 over
    // 2, a full five, and the half star would go untested.
    r->rate = 9;
    r->rateCount = 2;
    DialogUtils::showPlayTrick(r, -1);
    auto d = TrickPlayDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    auto* v = d->playView();
    const platform::PixelImage img = capture("dialog_trick_detail");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    for (int i = 0; i < UdTrickPlay::INFO_ROWS; ++i) {
        SCOPED_TRACE(i);
        expectText(img, v->info(i)->captionLab(), 10, "caption");
        expectText(img, v->info(i)->valueLab(), 4, "value");
    }
    std::vector<int> stars;
    for (int i = 0; i < 5; ++i) stars.push_back(v->stars()->star(i)->state());
    // State 2 is a full star and 1 a half one, so 4.5 reads as four 2s and a 1.
    EXPECT_EQ(stars, (std::vector<int>{2, 2, 2, 2, 1}));
    EXPECT_GT(colourCount(img, box(*v->stars())), 20u) << "stars";
    expectText(img, v->stars()->countLab(), 6, "count");
    // From the options gb 1, st 3 and pio 1, gb yields no icon, st carries its value into the code
    // and pio stands without one. The two icons fill the first slots, which leaves slot 2 hidden.
    EXPECT_EQ(v->ruleCode(0), "st3");
    EXPECT_EQ(v->ruleCode(1), "pio");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(colourCount(img, box(*v->ruleIcon(i))), 8u) << "rule icon";
    }
    EXPECT_FALSE(v->ruleIcon(2)->visible());
    // The wired prefix followed directly by the trick's id, 57.
    EXPECT_EQ(v->linkLab()->text(), "http://127.0.0.1:8080/oa.html?t57");
    expectText(img, v->linkLab(), 40, "link");
    expectText(img, v->copyBt(), 15, "copy button");
    expectText(img, v->playBt(), 15, "play button");
    expectText(img, v->shareBt(), 15, "share button");
    EXPECT_GT(colourCount(img, box(*v->finishTag())), 4u) << "finish tag";
}

// A generated title longer than its row is drawn smaller on its background, clear of its caption
// and of the finish tag; a trick without extra rules shows a dash, not the task list's text.
TEST_P(TrickScreens, DetailWithALongTitleAndNoExtraRules) {
    backdrop(false);
    auto r = trick(10, 1, "Pot the 8-ball past 0 yellow balls, then the long way round");
    // Keeps just the entry that yields no icon, so the rule list comes out empty although the
    // options are not.
    r->options = R"({"gb":1})";
    DialogUtils::showPlayTrick(r, -1);
    auto d = TrickPlayDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    auto* v = d->playView();
    const platform::PixelImage img = capture("dialog_trick_detail_long_title");
    ASSERT_FALSE(img.empty());
    TrickInfoComp* title = v->info(UdTrickPlay::TITLE);
    const Box value = box(*title->valueLab()), caption = box(*title->captionLab());
    const Box tag = box(*v->finishTag());
    // One pixel of slack on either side lets boxes that touch pass.
    EXPECT_GE(value.x0, caption.x1 - 1) << "over its caption";
    EXPECT_LE(value.x1, tag.x0 + 1) << "under the finish tag";
    expectText(img, title->valueLab(), 20, "title");
    // Too long even when drawn smaller: cut short, its start kept.
    EXPECT_EQ(title->valueLab()->text().rfind("Pot the 8-ball", 0), 0u);
    EXPECT_EQ(title->valueLab()->text().substr(title->valueLab()->text().size() - 3), "...");
    ASSERT_TRUE(v->noRuleLab()->visible());
    EXPECT_EQ(v->noRuleLab()->text(), UdTrickPlay::NO_RULE_TEXT);
    expectText(img, v->noRuleLab(), 2, "no-rule mark");
    for (int i = 0; i < UdTrickPlay::RULES; ++i) EXPECT_FALSE(v->ruleIcon(i)->visible());
}

TEST_P(TrickScreens, SolutionPriceDialog) {
    backdrop(false);
    // The trick's detail is opened first, so the question is drawn over it.
    DialogUtils::showPlayTrick(trick(57, 1, "Bank Shot"), -1);
    // The question the solution's watch asks a player who has not bought it, at tier 3's price.
    const std::string text = common::StringUtils::replaceFirst(S::trickWatchReviewTips(), "{val}",
                                                               std::to_string(500) + " " + S::shopGCoin());
    DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, S::btNo(), S::btYes());
    auto d = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_trick_solution_price");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectText(img, d->view()->infoLab(), 80, "price question");
    expectText(img, d->view()->okBt(), 15, "yes button");
    // The number must survive the substitution; if {val} were missing from the text, replaceFirst
    // would have nowhere to put the price.
    EXPECT_NE(d->view()->infoLab()->text().find("500"), std::string::npos);
}

// Both screens in both languages, so each test above runs four times.
INSTANTIATE_TEST_SUITE_P(Screens, TrickScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // Test names may hold just letters, digits and underscores, so the
                             // dash of zh-CN is replaced: Phone_zh_CN.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
