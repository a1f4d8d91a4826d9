// The leaderboard overview, the leaderboard list and the rate prompt over the real leaderboard
// model with scripted lobby answers.
#include <gtest/gtest.h>

#include <deque>

#include "../../model/ModelTestSupport.h"
#include "DialogEnv.h"
#include "billiard/LangCfgLoader.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RankDatasProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/RankAllDialogMediator.h"
#include "billiard/view/dialog/RankDialogs.h"
#include "billiard/view/dialog/RankOneListDialogMediator.h"
#include "billiard/view/dialog/RateDialogMedaitor.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "platform/display/Stage.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// One request the model made, parked until the test answers it. The test picks the moment and the
// outcome by calling result or fault, which is how late, failed and out-of-turn answers are
// played.
struct Call {
    std::string method;
    int32_t fullType = 0, start = 0, limit = 0;
    RankDatasProxy::ResultFn result;
    RankDatasProxy::FaultFn fault;
};

// Builds a page of leaderboard rows for the places from..to, both included. Each row is
// "value,userId,name#picture" with the value falling by place: texts(1, 2) gives 4999 for u1 and
// 4998 for u2. The picture part stays empty.
RemoteValue texts(int from, int to) {
    std::vector<RemoteValue> items;
    for (int p = from; p <= to; ++p)
        items.emplace_back(std::to_string(5000 - p) + ",u" + std::to_string(p) + ",UA==#");
    return makeRemoteList(std::move(items));
}

// Runs the real RankDatasProxy and the real dialogs, with the lobby and the outside services
// replaced by lambdas that record into the fixture's members. Nothing is answered by itself: a
// test opens a dialog, takes the queued request, answers it and then looks at the view.
class RankDialogsTest : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        RankDatasProxy::Env env;
        // Requests without a board or page leave those numbers at 0, so a test tells the kinds
        // apart by the method text.
        env.getRankUserPositions = [this](auto r, auto f) { calls.push_back({"positions", 0, 0, 0, r, f}); };
        env.getRankStrsByType = [this](int32_t t, int32_t s, int32_t l, auto r, auto f) {
            calls.push_back({"rows", t, s, l, r, f});
        };
        // The friend ids passed in are not recorded; a test sees only that the friends' board was
        // asked for, and for which full type.
        env.getBuddysRankDetail = [this](int32_t t, const std::vector<std::string>&, auto r, auto f) {
            calls.push_back({"friends", t, 0, 0, r, f});
        };
        // The lambdas read the members at the time of the call, so a test can replace buddys or
        // change self after set-up and the model sees the new value.
        env.buddys = [this] { return buddys; };
        env.self = [this] { return self; };
        // self is still null here and is filled at the end of SetUp; the lambda above hands out
        // whatever the member holds when called.
        model = std::make_shared<RankDatasProxy>(env);
        facade().registerProxy(model);

        svc = std::make_shared<RankDialogServices>();
        // Hands out a plain pointer; the fixture's shared_ptr keeps the model alive.
        svc->model = [this] { return model.get(); };
        svc->self = [this] { return self; };
        svc->buddys = [this] { return buddys; };
        svc->syncBuddys = [this] { ++syncs; };
        svc->supportLogin = [] { return true; };
        svc->showTopTips = [this](const std::string& t) { tips.push_back(t); };
        svc->showUserDetail = [this](UserInfoVoPtr u, bool own) { details.push_back({u, own}); };
        // Goes on to the real list dialog, so a row tap in the overview can be followed through to
        // the list and its request.
        svc->showRankOneDialog = [](int32_t type) { DialogUtils::showRankOneDialog(type); };
        // Returns a new object for each call, so text filled in for one share cannot show up in
        // the next. The id is the number asked for, which lets a test check which feed was chosen.
        svc->feedConfig = [](int32_t id) {
            auto f = std::make_shared<PostFeedVo>();
            f->id = std::to_string(id);
            f->nameOrigion = S::feedName2();
            return f;
        };
        svc->shareFeed = [this](std::shared_ptr<PostFeedVo> f) { shared.push_back(f); };
        svc->inviteFriends = [this] { ++invites; };
        // Reads the member on each call; the counter test later swaps this entry of the same
        // shared service object for one that asks a real ConfigProxy.
        svc->getRateTimes = [this] { return rateTimes; };
        svc->naverRate = [this] { ++nevers; };
        svc->rateUrl = [this] { return rateUrl; };
        svc->openUrl = [this](const std::string& u) { opened.push_back(u); };
        // Joins the choice label and the prompt count into one text, so "3:4" means choice 3 made
        // at count 4.
        svc->trackRate = [this](const std::string& l, int32_t v) {
            tracked.push_back(l + ":" + std::to_string(v));
        };
        svc->logError = [this](const std::string& l) { errors.push_back(l); };
        RankDialogs::wire(svc);

        self = std::make_shared<UserInfoVo>();
        self->userId = "200777";
        self->username = "Alice";
    }
    void TearDown() override { DialogEnv::TearDown(); }

    // Takes the oldest unanswered request. With none waiting it records a failure and returns a
    // Call whose result and fault are unset. EXPECT is used because gtest's ASSERT macros need a
    // function returning void.
    Call take() {
        EXPECT_FALSE(calls.empty());
        if (calls.empty()) return {};
        Call c = calls.front();
        calls.pop_front();
        return c;
    }
    // Opens the list and returns its mediator. A catalog of -1 leaves the period to the dialog,
    // which the set-up test shows to be the week where a board has one and all time otherwise.
    std::shared_ptr<RankOneListDialogMediator> openList(int type, int catalog = -1, int start = 0) {
        DialogUtils::showRankOneDialog(type, catalog, start);
        auto m = RankOneListDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    // Counts the rows on show by adding each visible flag as 0 or 1; the view keeps a fixed set of
    // ROWS items and hides those it does not need.
    static int visibleRows(UdRankOneList* v) {
        int n = 0;
        for (int i = 0; i < UdRankOneList::ROWS; ++i) n += v->item(i)->view()->visible();
        return n;
    }

    std::shared_ptr<RankDatasProxy> model;
    RankDialogServicesPtr svc;
    std::deque<Call> calls;
    UserInfoVoPtr self;
    // Unset means the friend list has not been loaded, while an empty vector means it was loaded
    // and holds nobody. The friends check reacts differently to the two.
    std::optional<std::vector<BuddyVo>> buddys;
    std::vector<std::string> tips, opened, tracked, errors;
    std::vector<std::pair<UserInfoVoPtr, bool>> details;
    std::vector<std::shared_ptr<PostFeedVo>> shared;
    int syncs = 0, invites = 0, nevers = 0;
    int32_t rateTimes = 2;
    // Unset stands for having no store address to open.
    std::optional<std::string> rateUrl = std::string("https://store.test/orvanta");
};

TEST_F(RankDialogsTest, OverviewShowsThePlacesOfEveryBoard) {
    DialogUtils::showRankPositionDialog();
    auto m = RankAllDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto& items = m->rankView()->items();
    ASSERT_EQ(items.size(), 6u);
    // The board types in the order of the rows; the numbers have gaps, so a row's index is not its
    // type.
    const int32_t order[] = {1, 2, 4, 6, 7, 8};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(items[k]->rankType(), order[k]);
    EXPECT_EQ(items[0]->allLab()->text(), "") << "empty until the places arrive";
    EXPECT_FALSE(items[0]->monthLab()->visible()) << "all time only: no second line";
    EXPECT_TRUE(items[1]->monthLab()->visible());

    // Each entry is "fullType,value,place", with fullType = period * 100 + board and the place
    // counted from 0. So 101 at place 4 shows "5", and 202 at place 99 shows 100. Place 100 on 302
    // is already past the limit and shows as not ranked.
    take().result(RemoteValue(std::string("101,900,4;102,50,0;202,20,99;302,1,100")));
    EXPECT_TRUE(m->isDataGetedFlag());
    EXPECT_EQ(items[0]->allLab()->text(), "5");
    EXPECT_EQ(items[1]->allLab()->text(), "1");
    EXPECT_EQ(items[1]->weekLab()->text(), S::rankWeek() + ":100");
    EXPECT_EQ(items[1]->monthLab()->text(), S::rankMonth() + ":" + S::rankNotRanked());
    // The third row is board 4, which has no entry in the answer at all; that too reads as not
    // ranked.
    EXPECT_EQ(items[2]->allLab()->text(), S::rankNotRanked());

    // A log-in after the places arrived asks nothing.
    send(F::LOGIN_SUCCESS);
    EXPECT_TRUE(calls.empty());
}

TEST_F(RankDialogsTest, OverviewFailuresAndRenewedLogIn) {
    DialogUtils::showRankPositionDialog();
    take().fault(RemotingFaultValue::ofCode(-2));
    EXPECT_TRUE(tips.empty()) << "the renewed log-in stays silent";
    // With no places held yet, a log-in sends the request again. The take() that follows would
    // fail if it did not.
    send(F::LOGIN_SUCCESS);
    take().fault(RemotingFaultValue::ofCode(-1));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], S::serverFailTips());
    send(F::LOGIN_FAIL);
    EXPECT_EQ(tips.size(), 2u) << "a failed log-in while nothing arrived shows the notice";
    send(F::LOGIN_CANCEL);
    EXPECT_EQ(tips.size(), 3u);
}

TEST_F(RankDialogsTest, OverviewRowTapOpensTheBoardAndItsCloseEmptiesTheCaches) {
    DialogUtils::showRankPositionDialog();
    take().result(RemoteValue(std::string("")));
    auto all = RankAllDialogMediator::mediator();
    // The event carries the board type, not the row's index: 2 is the second row here.
    all->rankView()->dispatchEventWith(UdRankAll::EVT_ITEM_CLICK, false, int32_t(2));
    auto list = RankOneListDialogMediator::mediator();
    ASSERT_TRUE(list && list->isShow());
    EXPECT_EQ(list->rankType(), 2);
    Call c = take();
    // Period 2 (week) times 100 plus board 2: opened from the overview, the list starts on the
    // week.
    EXPECT_EQ(c.fullType, 202);
    c.result(texts(1, 10));
    // Held: a second showing asks nothing.
    list->unShowNow();
    openList(2);
    EXPECT_TRUE(calls.empty());
    // The back key closes both dialogs and empties the caches.
    auto back = std::make_shared<BackKeyEvent>();
    // One back key event has to close both dialogs, though the list lies over the overview.
    send(F::KEY_DOWN_ANDROID_BACK, back);
    EXPECT_FALSE(all->isShow());
    EXPECT_FALSE(list->isShow());
    openList(2);
    EXPECT_EQ(take().fullType, 202) << "fetched again after the overview's close";
}

// A real tap on each row, on the stage: the row is hit, opens its board and asks for its page.
TEST_F(RankDialogsTest, ATapOnEveryOverviewRowOpensItsBoardAndAsksForItsPage) {
    // The stage is local while the main view belongs to the fixture, so the view is taken off
    // again at the end of the test, before the stage goes out of scope.
    platform::Stage stage(1280, 720);
    stage.addChild(main->view());
    DialogUtils::showRankPositionDialog();
    take().result(RemoteValue(std::string("")));
    auto all = RankAllDialogMediator::mediator();
    ASSERT_TRUE(all && all->isShow());
    // The row bounds read below serve as tap coordinates, so the tree is validated before they are
    // used.
    platform::UIControl::validateTree(stage);
    for (const auto& item : all->rankView()->items()) {
        SCOPED_TRACE(item->rankType());
        const auto b = item->view()->getBounds(nullptr);
        ASSERT_GT(b.width, 0);
        ASSERT_GT(b.height, 0);
        // Near the left edge, in the middle and near the right edge, so a row that reacts only on
        // its label or its icon is caught.
        for (float fx : {0.1f, 0.5f, 0.9f}) {
            const float x = b.x + b.width * fx, y = b.y + b.height / 2;
            platform::DisplayObject* hit = stage.hitTest({x, y});
            // The topmost object may be the row itself or something inside it; either counts, but
            // an object lying over the row does not.
            ASSERT_TRUE(hit && (hit == item->view().get() || item->view()->contains(hit)))
                << "the row is hit at " << fx << " of its width";
            stage.touchBegan(1, x, y);
            stage.touchEnded(1, x, y);
            advance(100);
            auto list = RankOneListDialogMediator::mediator();
            ASSERT_TRUE(list && list->isShow());
            EXPECT_EQ(list->rankType(), item->rankType());
            // The list's own place (from the cache) and its first page of the default period.
            const int32_t catalog = RankDatasProxy::isOnlyAllTimeRank(item->rankType()) ? 1 : 2;
            bool asked = false;
            std::string seen;
            // Opening a board may queue more than one kind of request, so the queue is drained and
            // searched rather than expecting the page first. Each is answered, and anything an
            // answer sets off is picked up by the same loop.
            while (!calls.empty()) {
                Call c = take();
                seen += c.method + ":" + std::to_string(c.fullType) + "@" + std::to_string(c.start) + " ";
                if (c.method == "rows" && c.fullType == catalog * 100 + item->rankType() && c.start == 0)
                    asked = true;
                if (c.result) c.result(texts(1, 10));
            }
            EXPECT_TRUE(asked) << "the row's board page is asked for; asked: " << seen;
            list->unShowNow();
            // Without this the next tap on the same row would find the page held and ask for
            // nothing, and the check above would fail.
            model->clearRankDatas();
        }
    }
    stage.removeChildren();
}

// The tabs stand in the order all time (1), month (3), week (2), so catalog 3 selects index 1.
// Catalogs -1 and 0 fall back to the week. A start of 27 goes down to its page's first row, 20,
// and -5 becomes 0. Board 1 has one tab and turns catalog 3 into 1.
TEST_F(RankDialogsTest, ListSetUpChoosesTabsPeriodAndTitle) {
    struct Case {
        int type, catalog, start;
        size_t tabs;
        int selected, wantCatalog, wantStart;
    } cases[] = {{2, -1, 0, 3, 2, 2, 0}, {4, 3, 0, 3, 1, 3, 0}, {6, 1, 27, 3, 0, 1, 20},
                 {1, -1, 0, 1, 0, 1, 0}, {1, 3, 0, 1, 0, 1, 0}, {8, 0, -5, 3, 2, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.catalog);
        auto m = openList(c.type, c.catalog, c.start);
        auto* v = m->listView();
        EXPECT_EQ(m->tabCatalogs().size(), c.tabs);
        ASSERT_EQ(v->tabBar()->numTabs(), int(c.tabs));
        EXPECT_EQ(v->tabBar()->selectedIndex(), c.selected);
        EXPECT_EQ(m->rankCatalog(), c.wantCatalog);
        EXPECT_EQ(m->startIdx(), c.wantStart);
        EXPECT_EQ(v->titleLabel()->text(), RankDatasProxy::getRankName(c.type));
        if (!calls.empty()) {  // a board held from an earlier case answers at once
            Call call = take();
            EXPECT_EQ(call.fullType, c.wantCatalog * 100 + c.type);
            call.result(texts(1, 3));
        }
        m->unShowNow();
        // Drops requests left from this case, so the next take() cannot pick up an old one.
        calls.clear();
    }
    EXPECT_EQ(RankOneListDialogMediator::mediator()->listView()->tabBar()->tabAt(0)->label(),
              S::rankAllTime());
}

TEST_F(RankDialogsTest, ArrowsOfATwentyFiveRowBoard) {
    auto m = openList(4, 1);
    auto* v = m->listView();
    EXPECT_TRUE(v->waitComp()->visible());
    // The first page is answered before the loop, so the loop's first turn finds no request and
    // checks the page as it stands.
    take().result(texts(1, 10));
    struct Page {
        int start;
        bool left, right;
        int rows;
    } pages[] = {{0, false, true, 10}, {10, true, true, 10}, {20, true, false, 5}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.start);
        EXPECT_EQ(m->startIdx(), p.start);
        if (!calls.empty()) {
            Call c = take();
            EXPECT_EQ(c.start, p.start);
            // Rows 21 to 25 make a page of five where ten would fit. The answers carry no total,
            // so this short page is what marks the end of the board and hides the right arrow.
            c.result(p.start == 20 ? texts(21, 25) : texts(p.start + 1, p.start + 10));
        }
        EXPECT_FALSE(v->waitComp()->visible());
        EXPECT_EQ(v->leftBt()->visible(), p.left);
        EXPECT_EQ(v->rightBt()->visible(), p.right);
        EXPECT_EQ(visibleRows(v), p.rows);
        if (p.right) m->onRight();
    }
    m->onRight();
    EXPECT_EQ(m->startIdx(), 20) << "no page past the end";
    // From 20 the three steps lead to 10, 0 and 0 again: the last one must not go below the first
    // page.
    m->onLeft();
    m->onLeft();
    m->onLeft();
    EXPECT_EQ(m->startIdx(), 0);
    EXPECT_TRUE(calls.empty()) << "every page is held";
    EXPECT_FALSE(v->leftBt()->visible());
    EXPECT_EQ(v->item(0)->placeLab()->text(), "1");
    EXPECT_EQ(v->item(0)->nameLab()->text(), "P");
}

TEST_F(RankDialogsTest, AStalePageAnswerAsksAgain) {
    auto m = openList(2);  // week
    Call first = take();
    EXPECT_EQ(first.fullType, 202);
    // The player picks the month tab while the week's page is out: that request is dropped.
    m->listView()->tabBar()->setSelectedIndex(1);
    EXPECT_EQ(m->fullType(), 302);
    // The new tab does not send a second request while one is still out; the list waits for the
    // old answer first.
    EXPECT_TRUE(calls.empty());
    // The late answer is no longer for the board on show, so it sets off the request for 302
    // instead of filling the rows.
    first.result(texts(1, 10));
    EXPECT_TRUE(m->listView()->waitComp()->visible()) << "the week's page is not shown";
    Call again = take();
    EXPECT_EQ(again.fullType, 302);
    again.result(texts(1, 2));
    EXPECT_FALSE(m->listView()->waitComp()->visible());
    EXPECT_EQ(visibleRows(m->listView()), 2);

    // A failed page ends the wait with the notice, arrows hidden.
    m->listView()->tabBar()->setSelectedIndex(0);
    take().fault(RemotingFaultValue::ofCode(-1));
    EXPECT_FALSE(m->listView()->waitComp()->visible());
    EXPECT_FALSE(m->listView()->rightBt()->visible());
    EXPECT_EQ(tips.back(), S::serverFailTips());
}

TEST_F(RankDialogsTest, OwnRowInRedOwnResultAndRowTaps) {
    // Loads the own places before the list opens, so the list can show the own result at once,
    // while its page is still out. Place 2 counted from 0 appears as "# 3".
    model->getAllRankDatas();
    take().result(RemoteValue(std::string("204,12,2")));
    auto m = openList(4, 2);
    auto* v = m->listView();
    EXPECT_EQ(v->myPlaceLab()->text(), "# 3");
    EXPECT_EQ(v->myValLab()->text(), "12");
    ASSERT_TRUE(m->shareRecord());
    std::vector<RemoteValue> rows;
    // The parts are value, user id, encoded name, picture and experience; the detail checks below
    // read them back. The next two rows leave out the experience, which is allowed.
    rows.emplace_back(std::string("30,u1,") + "Qm9i" + "#" + "aHR0cDovL3AvYg==" + "#120");
    rows.emplace_back(std::string("20,u2,QW5u#"));
    rows.emplace_back(std::string("12,200777,QWxpY2U=#"));
    take().result(makeRemoteList(std::move(rows)));
    // The row counts as the own one because its user id equals self's, not because of its place.
    EXPECT_TRUE(v->item(2)->isOwn());
    EXPECT_EQ(v->item(2)->nameLab()->styleName(), "LABEL_RED_REGULAR_LEFT");
    EXPECT_EQ(v->item(2)->placeLab()->styleName(), "LABEL_RED_REGULAR_RIGHT");
    EXPECT_EQ(v->item(0)->nameLab()->styleName(), "LABEL_REGULAR_LEFT");
    EXPECT_EQ(v->item(0)->valLab()->styleName(), "LABEL_REGULAR_RIGHT");

    m->onRowTap(0);
    m->onRowTap(2);
    // Only three rows were answered, so row 5 has no player behind it and the tap must open
    // nothing.
    m->onRowTap(5);  // hidden
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].first->userId, "u1");
    EXPECT_EQ(details[0].first->username, "Bob");
    EXPECT_EQ(details[0].first->imgUrl, "http://p/b");
    EXPECT_EQ(details[0].first->exp, 120);
    EXPECT_FALSE(details[0].second);
    EXPECT_TRUE(details[1].second) << "the own row opens the own detail";

    // A place of another board or of the friends is not taken.
    send(F::RANK_GET_RANK_MY_RESULT_FINISH,
         std::make_shared<RankPositionVo>(RankPositionVo{104, 1, 1, false}));
    // The full type fits the list, but the last field marks a place among friends while the
    // general board is on show.
    send(F::RANK_GET_RANK_MY_RESULT_FINISH,
         std::make_shared<RankPositionVo>(RankPositionVo{204, 1, 1, true}));
    EXPECT_EQ(v->myPlaceLab()->text(), "# 3");
    // A place of -1 stands for no place, so the label changes from "# 3" to the not-ranked text.
    send(F::RANK_GET_RANK_MY_RESULT_FINISH,
         std::make_shared<RankPositionVo>(RankPositionVo{204, 0, -1, false}));
    EXPECT_EQ(v->myPlaceLab()->text(), S::rankNotRanked());
}

TEST_F(RankDialogsTest, ShareTextPlacedAndUnplacedInBothLanguages) {
    EXPECT_EQ(RankOneListDialogMediator::shareText({204, 7, -1, false}), S::feedDescription2());
    // Board 7 holds a time in seconds: 3725 is 62 * 60 + 5 and reads "62:05", with the minutes not
    // carried over into hours.
    const std::string placed = RankOneListDialogMediator::shareText({207, 3725, 4, false});
    EXPECT_EQ(placed, "I'm number 4 on the " + S::rankWeek() + " " + S::rankName107() +
                          " leaderboard of Orvanta with 62:05 !");

    // The language and its texts are shared by the whole process, so the English checks come first
    // and the S:: texts compared below are read after the Chinese file is loaded.
    CC::setLANG("zh-CN");
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_zh-CN.xml");
    std::stringstream ss;
    ss << in.rdbuf();
    LangCfgLoader::initLangCfg(ss.str());
    const std::string zh = RankOneListDialogMediator::shareText({101, 2500000, 9, false});
    EXPECT_EQ(zh, "我以2,500,000" + S::shopGCoin() + "在Orvanta" + S::rankName101() + "中排名第9！")
        << "all time in Chinese: {val4} empty";
    EXPECT_EQ(zh.find("{val"), std::string::npos);
}

TEST_F(RankDialogsTest, ShareButtonPostsFeedTwoOnlyWithARecord) {
    auto m = openList(2);
    take().result(texts(1, 3));
    m->onShare();
    EXPECT_TRUE(shared.empty()) << "no own place shown yet";
    // Full type 202 is the one the list shows, so this place is taken and becomes the record the
    // share needs.
    send(F::RANK_GET_RANK_MY_RESULT_FINISH,
         std::make_shared<RankPositionVo>(RankPositionVo{202, 900, 2, false}));
    m->onShare();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0]->id, "2");
    // A result of 0 means the name begins with the player's name, not merely that it contains it.
    EXPECT_EQ(shared[0]->name.find("Alice"), 0u) << shared[0]->name;
    EXPECT_NE(shared[0]->description.find("900"), std::string::npos);
    EXPECT_NE(shared[0]->description.find(S::rankName102()), std::string::npos);
}

TEST_F(RankDialogsTest, FriendsCheckByAccount) {
    // A guest: no invite, and a tick is taken back with the notice.
    auto m = openList(2);
    take().result(texts(1, 3));
    auto* v = m->listView();
    EXPECT_FALSE(v->inviteBt()->visible());
    EXPECT_FALSE(m->friendsMode());
    // Setting the check runs the same handler as a tap, and the handler clears it again before
    // this call returns.
    v->friendsChk()->setSelected(true);
    EXPECT_FALSE(v->friendsChk()->isSelected());
    EXPECT_EQ(tips.back(), S::topTipsOnlyFriendsFacebook());
    EXPECT_TRUE(calls.empty());
    m->unShowNow();

    // A Facebook account without a friend list: the tick asks for it and is taken back.
    self->userId = "100555";
    m = openList(2);
    // The guest's visit already loaded this page, and held pages outlive the dialog, so there may
    // be nothing to answer.
    if (!calls.empty()) take().result(texts(1, 3));
    // v still comes from the first opening: the list keeps its one view through closing and
    // showing again.
    EXPECT_TRUE(v->inviteBt()->visible());
    EXPECT_FALSE(v->friendsChk()->isSelected());
    v->friendsChk()->setSelected(true);
    // An unset list starts a sync instead of giving a notice, and the check stays off until the
    // friends are there.
    EXPECT_EQ(syncs, 1);
    EXPECT_FALSE(v->friendsChk()->isSelected());
    EXPECT_FALSE(m->friendsMode());
    // An empty list: the notice.
    buddys = std::vector<BuddyVo>{};
    v->friendsChk()->setSelected(true);
    EXPECT_FALSE(v->friendsChk()->isSelected());
    EXPECT_EQ(tips.back(), S::topTipsNotFriendsPlay());
    // With friends: the friends' board.
    buddys = std::vector<BuddyVo>{{"100001", "1", "", "Ann"}};
    v->friendsChk()->setSelected(true);
    EXPECT_TRUE(m->friendsMode());
    Call c = take();
    EXPECT_EQ(c.method, "friends");
    // The answer holds no rows, yet both people appear: the list is made up from the friends and
    // the player themselves, with the player second.
    c.result(RemoteValue());
    EXPECT_EQ(visibleRows(v), 2) << "the friend and the player";
    EXPECT_EQ(v->myPlaceLab()->text(), "# 2");
    EXPECT_EQ(v->item(1)->data()->userId, "100555");
    m->onInvite();
    EXPECT_EQ(invites, 1);
    m->unShowNow();
    // Showing again with the list loaded ticks the check at once.
    m = openList(2);
    EXPECT_TRUE(v->friendsChk()->isSelected());
    EXPECT_TRUE(m->friendsMode());
}

// The button appears from count 4 on. The case with 0 comes after 9 on purpose: the dialog is
// reused, so a button added earlier has to be taken out again.
TEST_F(RankDialogsTest, RateNeverButtonFromTheThirdDuePrompt) {
    struct Case {
        int32_t times;
        bool never;
    } cases[] = {{2, false}, {3, false}, {4, true}, {9, true}, {0, false}};
    for (const auto& c : cases) {
        rateTimes = c.times;
        DialogUtils::showRateDialog();
        auto m = RateDialogMedaitor::medaitor();
        ASSERT_TRUE(m && m->isShow());
        EXPECT_EQ(m->rateView()->naverBt()->visible(), c.never) << c.times;
        // A hidden button must also have left its parent, not just be invisible.
        EXPECT_EQ(m->rateView()->naverBt()->parent() != nullptr, c.never) << c.times;
        m->onLater();
        EXPECT_FALSE(m->isShow());
    }
    EXPECT_EQ(tracked.size(), 5u);
    EXPECT_EQ(tracked[2], "3:4");
}

TEST_F(RankDialogsTest, RateChoices) {
    rateTimes = 4;
    DialogUtils::showRateDialog();
    auto m = RateDialogMedaitor::medaitor();
    m->onRate();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.test/orvanta"});
    EXPECT_EQ(tracked.back(), "1:4");
    EXPECT_FALSE(m->isShow());

    rateUrl.reset();
    DialogUtils::showRateDialog();
    // m is the mediator from the first showing; showing the prompt again brings back the same
    // object.
    m->onRate();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(m->isShow()) << "no address: closed and logged";
    EXPECT_FALSE(errors.empty());

    DialogUtils::showRateDialog();
    m->onNaver();
    EXPECT_EQ(nevers, 1);
    EXPECT_EQ(tracked.back(), "2:4");
    EXPECT_FALSE(m->isShow());

    DialogUtils::showRateDialog();
    // The exit button counts as choosing later, so it tracks label 3 like onLater.
    m->rateView()->exitBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(tracked.back(), "3:4");
    // Four showings give four entries, so the rate choice without an address was tracked as well.
    EXPECT_EQ(tracked.size(), 4u);
}

// The prompt over the real counter, as the game-over handling asks it after each counted win:
// once at the 6th of twelve wins in a run, without the never button; the third due prompt (a
// later run) offers it, and after it no win prompts again.
TEST_F(RankDialogsTest, RatePromptOverTheCounterAcrossRuns) {
    testing_support::TempData data;
    // The store lives through all the runs while newRun replaces the ConfigProxy over it. It is
    // declared before cfg because cfg holds a plain pointer to it and must be destroyed first.
    auto so = std::make_unique<SOProxy>(data.options());
    std::unique_ptr<ConfigProxy> cfg;
    auto newRun = [&] {
        cfg = std::make_unique<ConfigProxy>();
        cfg->setStore(so.get());
        cfg->setMobileConfigXML(
            testing_support::parse("<config><configs><rate gameStep=\"6\"/></configs></config>", "config"));
        cfg->initMobileConfig();
    };
    svc->getRateTimes = [&] { return cfg->getRateTimes(); };
    svc->naverRate = [&] { cfg->naverRate(); };
    std::vector<std::pair<int, bool>> prompts;  // the win and whether never was offered
    auto wins = [&](int from, int to) {
        for (int win = from; win <= to; ++win) {
            // Has to be asked exactly once per win, since this call is what moves the counter on.
            if (!cfg->isRateAtGameOverAndWin()) continue;
            DialogUtils::showRateDialog();
            auto m = RateDialogMedaitor::medaitor();
            // ASSERT inside a lambda leaves only the lambda; the test body goes on with the checks
            // after it.
            ASSERT_TRUE(m && m->isShow());
            const bool never = m->rateView()->naverBt()->visible();
            prompts.push_back({win, never});
            if (never) {
                m->onNaver();
            } else {
                m->onLater();
            }
        }
    };
    newRun();
    wins(1, 12);
    ASSERT_EQ(prompts.size(), 1u) << "twelve wins in one run prompt once";
    EXPECT_EQ(prompts[0], std::make_pair(6, false));
    // The 12th win was due too and raised the count to 3, though the prompt was held back in the
    // same run. The 18th win therefore comes at count 4, where the never button appears.
    EXPECT_EQ(cfg->getRateTimes(), 3);
    newRun();
    wins(13, 18);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], std::make_pair(18, true)) << "the third due prompt offers never";
    EXPECT_EQ(tracked.back(), "2:4");
    // A new run lifts the once-per-run limit, so the silence from win 19 to 60 can come only from
    // the stored choice.
    newRun();
    wins(19, 60);
    EXPECT_EQ(prompts.size(), 2u) << "never means never";
    // The never choice is kept in the store as -1 in place of a count, which is why it holds for
    // later runs.
    EXPECT_EQ(so->getConfigFromSO(SOProxy::RATE_DATA).toNumber(), -1);
}

}  // namespace
