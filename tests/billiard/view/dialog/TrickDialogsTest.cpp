// The trick list, my-tricks and trick detail dialogs over the real trick list model with scripted
// lobby answers, and the trick share and copy commands.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/CopyTrickUrlCommand.h"
#include "billiard/controller/other/ShareTrickinfoCommand.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/view/dialog/TrickDialogs.h"
#include "billiard/view/dialog/TrickListMediator.h"
#include "billiard/view/dialog/TrickMyListMedaitor.h"
#include "billiard/view/dialog/TrickPlayDialogMediator.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/utils/StringUtils.h"

using namespace billiard;
using F = VarevedGameFacade;
using TL = TrickListProxy;

namespace {

// One request the code under test has made, parked with both callbacks so that a test can answer
// it, or fail it, when it chooses. For "byId" the type field holds the trick id.
struct Call {
    std::string method;
    int32_t type = 0, start = 0, count = 0;
    TL::ResultFn result;
    TL::FaultFn fault;
};

// Builds a record whose texts are derived from its id, so a row can be recognised by what it
// shows. The default state 1 is one that the my-tricks dialog puts under its published tab, and
// the counts give "3/10" in a row.
TrickServerInfoVoPtr trick(int32_t id, int32_t state = 1) {
    auto r = std::make_shared<TrickServerInfoVo>();
    r->id = id;
    r->state = state;
    r->trickType = 1;
    r->trickTitle = "Trick " + std::to_string(id);
    r->username = "Author" + std::to_string(id);
    r->userId = "a" + std::to_string(id);
    r->challenge = 10;
    r->finish = 3;
    return r;
}

class TrickDialogsTest : public DialogEnv {
  protected:
    // Builds the real list model over lambdas that park each server request, registers it, and
    // then wires the dialogs to a second set of services around the same model. Most lambdas read
    // the fixture's fields when they are called, so a test can change exp, editor or records
    // halfway through.
    void SetUp() override {
        DialogEnv::SetUp();
        TL::Env env;
        env.getRankListByType = [this](int32_t t, bool, int32_t s, int32_t n, auto r, auto f) {
            calls.push_back({"list", t, s, n, r, f});
        };
        // Totals are parked in a queue of their own. The model asks for them alongside the first
        // page, and a test can then answer the two in either order.
        env.getTrickRankCount = [this](auto r, auto f) { totals.push_back({"totals", 0, 0, 0, r, f}); };
        env.getMyTrickList1601 = [this](auto r, auto f) { calls.push_back({"mine", 0, 0, 0, r, f}); };
        env.getMyTrickInfoStr1109 = [this](auto r, auto f) { calls.push_back({"state", 0, 0, 0, r, f}); };
        env.getPlayedTricks = [this](const std::vector<std::string>&, auto r, auto f) {
            calls.push_back({"played", 0, 0, 0, r, f});
        };
        // The fake column list: the records of the ids listed, by the table below.
        env.toRecords = [this](const RemoteValue& v, std::vector<int32_t>*) -> std::optional<TL::Records> {
            TL::Records out;
            for (const auto& item : remoteListItems(v)) {
                const auto id = static_cast<int32_t>(item.toNumber());
                // An id without an entry in records becomes a default trick, so a test lists only
                // the records that need special values. The lookup happens as the answer is
                // converted, which lets records be set up to that moment.
                out.push_back(records.count(id) ? records[id] : trick(id));
            }
            return out;
        };
        env.isLogin = [] { return true; };
        env.isPcVer = [] { return true; };
        env.isTrickEditor = [this] { return editor; };
        env.userId = [] { return std::string("me"); };
        // An unknown key gives a default RemoteValue, so each test starts with nothing stored.
        env.readStore = [this](const std::string& k) { return store.count(k) ? store[k] : RemoteValue(); };
        env.writeStore = [this](const std::string& k, const RemoteValue& v) { store[k] = v; };
        // The model's clock stands still, so no cached data can grow old during a test.
        env.nowMs = [] { return 1000.0; };
        env.delay = [](double ms, std::function<void()> fn) { common::TimerUtils::delay(ms, std::move(fn)); };
        model = std::make_shared<TL>(env);
        facade().registerProxy(model);

        svc = std::make_shared<TrickDialogServices>();
        svc->model = [this] { return model.get(); };
        svc->isLogin = [] { return true; };
        svc->isPcVer = [this] { return pc; };
        svc->isTrickEditor = [this] { return editor; };
        svc->selfUserId = [] { return std::string("me"); };
        svc->exp = [this] { return exp; };
        svc->expMinPublishTrick = [] { return 500; };
        // 100 points make a level, so the 500 needed for publishing stand for level 5, while the
        // default 1000 of the player would be level 10.
        svc->levelByExp = [](int32_t e) { return e / 100; };
        svc->isSupportTrickshotRoom = [] { return true; };
        svc->showTopTips = [this](const std::string& t) { tips.push_back(t); };
        // Notes the arguments and then opens the real detail dialog, so a test can check both the
        // request and the dialog that results.
        svc->showPlayTrick = [this](TrickServerInfoVoPtr r, int32_t id) {
            opened.push_back({r, id});
            DialogUtils::showPlayTrick(r, id);
        };
        svc->showTrickPublishSuccessDialog = [this](TrickServerInfoVoPtr r) { publishFinish.push_back(r); };
        svc->showStartEditTrickshotDialog = [this] { ++createDialogs; };
        svc->showCreateOffer = [this] { ++offers; };
        svc->getTrickServerInfoById = [this](int32_t id, auto r, auto f) {
            calls.push_back({"byId", id, 0, 0, r, f});
        };
        svc->trickRowToRecord = [this](const RemoteValue& v) -> TrickServerInfoVoPtr {
            // Only a number counts as a trick row here. Any other answer gives null, which is how
            // a test plays a server reply that holds no trick.
            if (!v.isNumber()) return nullptr;
            return trick(static_cast<int32_t>(v.toNumber()));
        };
        svc->trickOpenUrlPrefix = [] { return std::string("http://games.test/oa.html?t"); };
        // Keeps the callback under its key instead of registering it with the platform. A test
        // runs it by hand to play the native click, and counts the keys to see whether a dialog
        // cleaned up.
        svc->addNativeClick = [this](const std::string& key, platform::DisplayObject*,
                                     std::function<void()> fn) { nativeClicks[key] = std::move(fn); };
        svc->removeNativeClick = [this](const std::string& key) { nativeClicks.erase(key); };
        svc->delay = [](double ms, std::function<void()> fn) {
            common::TimerUtils::delay(ms, std::move(fn));
        };
        svc->send = [](const std::string& n, std::any b) { facade().sendNotification(n, std::move(b)); };
        svc->logError = [this](const std::string& l) { errors.push_back(l); };
        TrickDialogs::wire(svc);
        heard = probe({F::TRICK_GET_BALL_STR, F::TRICK_SHARE_INFO, F::COPY_TRICK_URL, F::START_EDIT_TRICK,
                       F::TRICK_SHOW_START_CREATE_DIALOG});
    }
    // Hands out the oldest parked request and checks that it is the expected kind, so requests
    // must be taken in the order they were made. It is removed before the test answers it, and a
    // request made from inside the callback therefore lands in a clean place in the queue. With
    // nothing parked, the check fails and a default Call comes back.
    Call take(const std::string& method) {
        EXPECT_FALSE(calls.empty()) << "expected " << method;
        if (calls.empty()) return {};
        Call c = calls.front();
        calls.pop_front();
        EXPECT_EQ(c.method, method);
        return c;
    }
    static RemoteValue idList(std::vector<int32_t> ids) {
        std::vector<RemoteValue> items;
        for (int32_t id : ids) items.emplace_back(id);
        return makeRemoteList(std::move(items));
    }
    // Makes the ids for list positions from up to, but not including, to. An id is its position
    // plus one: range(12, 15) gives 13, 14 and 15.
    static RemoteValue range(int32_t from, int32_t to) {
        std::vector<int32_t> ids;
        for (int32_t i = from; i < to; ++i) ids.push_back(i + 1);
        return idList(ids);
    }
    // Answers the oldest totals request. The numbers are indexed by rank type, so in {0, 15, 0, 0}
    // the 15 belongs to list 1. A failed assertion leaves only this helper, not the test that
    // called it.
    void answerTotals(std::vector<int32_t> t) {
        ASSERT_FALSE(totals.empty());
        std::vector<RemoteValue> items;
        for (int32_t n : t) items.emplace_back(n);
        auto c = totals.front();
        totals.pop_front();
        c.result(makeRemoteList(std::move(items)));
    }
    static int visibleRows(UdTrickRows* v) {
        int n = 0;
        // visible() is a bool and adds 0 or 1.
        for (int i = 0; i < v->rows(); ++i) n += v->item(i)->visible();
        return n;
    }

    std::shared_ptr<TL> model;
    // The dialogs work through this same object, so a handler replaced after SetUp still takes
    // effect.
    TrickDialogServicesPtr svc;
    std::shared_ptr<NoteProbe> heard;
    std::deque<Call> calls, totals;
    std::map<int32_t, TrickServerInfoVoPtr> records;
    std::map<std::string, RemoteValue> store;
    std::map<std::string, std::function<void()>> nativeClicks;
    std::vector<std::string> tips, errors;
    std::vector<std::pair<TrickServerInfoVoPtr, int32_t>> opened;
    std::vector<TrickServerInfoVoPtr> publishFinish;
    int createDialogs = 0, offers = 0;
    int32_t exp = 1000;
    bool editor = false, pc = true;
};

}  // namespace

TEST_F(TrickDialogsTest, PageCountsAndArrows) {
    struct Case {
        int32_t total;
        int32_t index;
        std::pair<int32_t, int32_t> pages;
    };
    // Pages are the total divided by six and rounded up, and the current page is index / 6 + 1: 15
    // tricks at index 12 give 3 and 3, and 7 at index 6 give 2 and 2. An unknown total of -1 and
    // an empty list both give 0 and 0.
    const Case cases[] = {{15, 12, {3, 3}}, {15, 0, {3, 1}}, {-1, 0, {0, 0}}, {0, 0, {0, 0}},
                          {6, 0, {1, 1}},   {7, 6, {2, 2}},  {30, 6, {5, 2}}};
    for (const auto& c : cases)
        EXPECT_EQ(TrickListMediator::pages(c.total, c.index, 6), c.pages) << c.total << " at " << c.index;
}

TEST_F(TrickDialogsTest, TrickListOpensAtItsIndexAndShowsThreeOfThree) {
    DialogUtils::showTrickList("200101", 12);
    auto m = TrickListMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    EXPECT_EQ(m->rankType(), 1);
    EXPECT_EQ(m->slView()->titleLabel()->text(), S::tsRankName1());
    auto c = take("list");
    // The request begins at 0 although the dialog opens at index 12: the fetch covers 24 places,
    // so the third page arrives with the first answer.
    EXPECT_EQ(c.start, 0);
    EXPECT_EQ(c.count, 24);
    answerTotals({0, 15, 0, 0});
    c.result(range(0, 15));
    auto* v = m->listView();
    // Index 12 is the third page of six, and of 15 tricks only 13, 14 and 15 remain for it.
    EXPECT_EQ(v->pageInfoTxt()->text(), "3/3");
    EXPECT_EQ(visibleRows(v), 3);
    EXPECT_TRUE(v->leftBt()->visible());
    EXPECT_FALSE(v->rightBt()->visible());
    EXPECT_EQ(v->item(0)->data()->id, 13);
    EXPECT_EQ(m->currList().size(), 3u);

    v->leftBt()->dispatchEventWith(platform::UIControl::TRIGGERED);  // cached: served at once
    EXPECT_EQ(m->currIdx(), 6);
    EXPECT_EQ(v->pageInfoTxt()->text(), "2/3");
    EXPECT_EQ(visibleRows(v), 6);
    EXPECT_TRUE(v->rightBt()->visible());
}

// Fifteen tricks walked by the arrows, the totals answering after the first page: the third page
// comes from the server, and until it does the rows keep the second page under the wait cover.
TEST_F(TrickDialogsTest, TheThirdPageArrivesAfterLateTotals) {
    DialogUtils::showTrickList("200101", 0);
    auto m = TrickListMediator::mediator();
    auto* v = m->listView();
    // Nothing has been drawn yet. currIdx is the page asked for and shownIdx the page the rows
    // really hold, with -1 for none.
    EXPECT_EQ(m->shownIdx(), -1);
    take("list").result(range(0, 12));
    EXPECT_EQ(m->shownIdx(), 0);
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/2");  // the cached count until the totals are in
    // The 12 cached tricks already cover the second page, so it is drawn with no new request.
    v->rightBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    EXPECT_EQ(m->shownIdx(), 6);
    EXPECT_EQ(v->pageInfoTxt()->text(), "2/2");
    EXPECT_FALSE(v->rightBt()->visible());
    // The total of 15 raises the count from two pages to three, and the right arrow has to come
    // back without the user doing anything.
    answerTotals({1, 15, 2, 1});
    EXPECT_EQ(v->pageInfoTxt()->text(), "2/3");
    ASSERT_TRUE(v->rightBt()->visible());

    v->rightBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    // The wanted index moves at once, but the rows and currList stay on the page starting at 7
    // until the answer is in.
    EXPECT_EQ(m->currIdx(), 12);
    EXPECT_EQ(m->shownIdx(), 6) << "the rows still show the second page";
    EXPECT_EQ(m->currList().front()->id, 7);
    EXPECT_TRUE(v->waitComp()->visible());
    auto rest = take("list");
    // Only what the cache lacks is asked for, so the request starts after the 12 tricks already
    // held.
    EXPECT_EQ(rest.start, 12);
    rest.result(range(12, 15));
    EXPECT_EQ(m->shownIdx(), 12);
    EXPECT_FALSE(v->waitComp()->visible());
    EXPECT_EQ(v->pageInfoTxt()->text(), "3/3");
    EXPECT_EQ(visibleRows(v), 3);
    EXPECT_EQ(v->item(0)->data()->id, 13);
    EXPECT_FALSE(v->rightBt()->visible());
}

TEST_F(TrickDialogsTest, TrickListWithNothingKnownAndAFault) {
    DialogUtils::showTrickList("209999", 0);  // not a trick room: list 0
    auto m = TrickListMediator::mediator();
    EXPECT_EQ(m->rankType(), 0);
    take("list").fault(RemotingFaultValue::ofCode(-1));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], S::fill("tipsOnline", {{"{val}", S::roomTab3()}}));
    // No page arrived, so the page text stays empty. An answered but empty list shows "0/0"
    // instead, as checked below.
    EXPECT_EQ(m->listView()->pageInfoTxt()->text(), "");
    // An empty page: no rows, the empty label.
    send(F::UNSHOW_DIALOG, m->asBody());
    DialogUtils::showTrickList("200201", 0);
    take("list").result(idList({}));
    EXPECT_EQ(visibleRows(m->listView()), 0);
    EXPECT_TRUE(m->listView()->emptyLab()->visible());
    EXPECT_EQ(m->listView()->pageInfoTxt()->text(), "0/0");
    EXPECT_FALSE(m->listView()->leftBt()->visible());
    EXPECT_FALSE(m->listView()->rightBt()->visible());
}

TEST_F(TrickDialogsTest, APageForAnotherRequestAsksForItsOwn) {
    DialogUtils::showTrickList("200101", 0);
    auto m = TrickListMediator::mediator();
    auto c = take("list");
    c.result(range(0, 12));
    // This page is for list 2 while the dialog stands on list 1. Trick 99 must not reach the rows,
    // and row 0 keeps id 1.
    TrickListVo other;
    other.rankType = 2;
    other.limit = 6;
    other.datas = std::vector<TrickServerInfoVoPtr>{trick(99)};
    send(F::TRICK_GET_LIST_SUCCESS, other);  // served again from the cache, rows unchanged
    EXPECT_EQ(m->listView()->item(0)->data()->id, 1);
    // A page with an empty row leaves it out.
    TrickListVo own;
    own.rankType = 1;
    own.limit = 6;
    // The null comes first on purpose: trick 5 must move up into row 0 and not leave a gap.
    own.datas = std::vector<TrickServerInfoVoPtr>{nullptr, trick(5)};
    send(F::TRICK_GET_LIST_SUCCESS, own);
    EXPECT_EQ(visibleRows(m->listView()), 1);
    EXPECT_EQ(m->listView()->item(0)->data()->id, 5);
}

TEST_F(TrickDialogsTest, ARowOpensTheDetailAndSetsTheReturnPoint) {
    editor = true;
    DialogUtils::showTrickList("200201", 0);
    auto m = TrickListMediator::mediator();
    take("list").result(range(0, 3));
    auto* row = m->listView()->item(1);
    // Stands for a tap on the row. The record travels as the event's data, which is how the dialog
    // learns which trick was chosen.
    row->dispatchEventWith(platform::UIControl::TRIGGERED, false, row->data());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first->id, 2);
    // With a record given, the id is -1. An id matters only when the record is missing, as in the
    // tests that open the detail by id.
    EXPECT_EQ(opened[0].second, -1);
    EXPECT_EQ(model->currPlayRoomType(), "200201");
    EXPECT_TRUE(m->isShow()) << "the list stays open below the detail";
    EXPECT_TRUE(TrickPlayDialogMediator::mediator()->isShow());
}

TEST_F(TrickDialogsTest, RowsShowStarsCountsOriginAndTags) {
    // Entries are separated by semicolons and begin with the trick id. Those of 1 and 2 differ
    // only in the third field, where the 1 marks trick 1 as finished. Trick 3 has no entry and
    // counts as not played.
    model->readTrickStateText("&1,0,1,0,0;2,0,0,0,0");
    auto a = trick(1);
    // 7 points from 2 ratings average 3.5 stars, drawn as three full stars (2), one half (1) and
    // one empty (0).
    a->rate = 7;
    a->rateCount = 2;
    auto b = trick(2);
    auto c = trick(3);
    records = {{1, a}, {2, b}, {3, c}};
    DialogUtils::showTrickList("200101", 0);
    auto m = TrickListMediator::mediator();
    take("list").result(idList({1, 2, 3}));
    auto* v = m->listView();
    auto stars = [](TrickRoomItemComp* row) {
        std::vector<int> s;
        for (int i = 0; i < 5; ++i) s.push_back(row->stars()->star(i)->state());
        return s;
    };
    EXPECT_EQ(stars(v->item(0)), (std::vector<int>{2, 2, 2, 1, 0}));  // 3.5
    EXPECT_EQ(stars(v->item(1)), (std::vector<int>{0, 0, 0, 0, 0}));  // no ratings
    EXPECT_EQ(v->item(0)->countLab()->text(), "3/10");
    EXPECT_EQ(v->item(0)->authorLab()->text(), "Author1");
    EXPECT_FALSE(v->item(0)->typeLab()->visible());
    EXPECT_TRUE(v->item(0)->finishTag()->visible());
    EXPECT_TRUE(v->item(0)->finishTag()->isFinish());
    EXPECT_EQ(v->item(0)->finishTag()->lab()->text(), S::trickFinish2());
    EXPECT_TRUE(v->item(1)->finishTag()->visible());
    EXPECT_FALSE(v->item(1)->finishTag()->isFinish());
    EXPECT_EQ(v->item(1)->finishTag()->lab()->text(), S::tsUnfinish());
    EXPECT_FALSE(v->item(2)->finishTag()->visible()) << "not played";

    // States 0, 100, 2 and 102 have a text. States 1 and 101 give an empty one.
    const std::pair<int32_t, std::string> origins[] = {{0, S::trickFromOrigion()},
                                                       {100, S::trickFromGame()},
                                                       {2, S::prePublishTitle()},
                                                       {102, S::prePublishTitle()},
                                                       {1, ""},
                                                       {101, ""}};
    for (const auto& [state, text] : origins) EXPECT_EQ(TrickRoomItemComp::originText(state), text) << state;
}

TEST_F(TrickDialogsTest, RowTitlesAreGeneratedFromTheBallCounts) {
    TrickRoomItemComp::Services s;
    s.genTitle = [](int32_t type, int32_t shots, int32_t all, int32_t red,
                    int32_t yellow) -> std::optional<std::string> {
        if (type < 1 || type > 3) return std::nullopt;
        return std::to_string(type) + "|" + std::to_string(shots) + "|" + std::to_string(all) + "," +
               std::to_string(red) + "," + std::to_string(yellow);
    };
    TrickRoomItemComp row(s);
    TrickServerInfoVo r = *trick(4);
    r.shotLimit = 2;
    // The counts are used only if they are three numbers. An empty text, a letter among them or a
    // missing part falls back to the stored title.
    const std::pair<std::string, std::string> cases[] = {
        {"5,0,2", "1|2|5,0,2"}, {"", "Trick 4"}, {"5,x,2", "Trick 4"}, {"5,0", "Trick 4"}};
    for (const auto& [counts, title] : cases) {
        r.trickShotTitle = counts;
        EXPECT_EQ(row.titleOf(r), title) << counts;
    }
    r.trickShotTitle = "5,0,2";
    r.trickType = 9;  // no generated title for that type
    EXPECT_EQ(row.titleOf(r), "Trick 4");
    row.setDate(nullptr);  // a row without a trick hides
    EXPECT_FALSE(row.visible());
}

TEST_F(TrickDialogsTest, MyTricksPicksTheTabOffersCreatingOnceAndShowsTheNewBadge) {
    // The state decides the tab: 100 and 0 belong to the saved tricks, 1 and 2 to the published
    // ones.
    records = {{100, trick(100, 100)}, {101, trick(101, 0)}, {200, trick(200, 1)}, {201, trick(201, 2)}};
    model->addNewInGameTrick(100);
    DialogUtils::showMyTrichshotDialog();
    auto m = TrickMyListMedaitor::mediator();
    ASSERT_TRUE(m && m->isShow());
    auto* v = m->listView();
    EXPECT_EQ(v->tabBar()->numTabs(), 3);
    // The level shown is the one needed for publishing, 500 / 100 = 5, not the player's own level
    // of 10.
    EXPECT_EQ(v->lvlSpr()->lab()->text(), S::levelPrefix() + "5");
    take("mine").result(idList({100, 101, 200, 201}));
    EXPECT_EQ(m->type(), TrickMyListMedaitor::TAB_SAVED);
    EXPECT_EQ(visibleRows(v), 2);
    // Only trick 100 was announced as new from a game, so the other saved trick has no badge.
    EXPECT_TRUE(v->item(0)->newTag()->visible());
    EXPECT_FALSE(v->item(1)->newTag()->visible());
    EXPECT_TRUE(v->item(0)->typeLab()->visible());
    EXPECT_EQ(v->item(0)->typeLab()->text(), S::trickFromGame());
    EXPECT_FALSE(v->item(0)->stars()->visible());
    EXPECT_EQ(offers, 0);

    // Opening the in-game trick from the saved tab ends its badge and starts the editor.
    auto* row = v->item(0);
    row->dispatchEventWith(platform::UIControl::TRIGGERED, false, row->data());
    EXPECT_FALSE(model->isNewInGameTrick(100));
    ASSERT_EQ(heard->countOf(F::START_EDIT_TRICK), 1u);
    auto config = std::any_cast<std::shared_ptr<TrickConfigVo>>(heard->bodies.back());
    EXPECT_EQ(config->id, 100);
    EXPECT_EQ(config->state, 100);
    // Going to the editor drops the cached lists, since an edit can change them. No value means
    // they have to be fetched again.
    EXPECT_FALSE(model->listSaved().has_value());

    // Published: a trick awaiting an editor opens the publish-finish dialog.
    v->tabBar()->setSelectedIndex(1);
    v->tabBar()->dispatchEventWith(platform::UIControl::CHANGE);
    EXPECT_EQ(m->type(), TrickMyListMedaitor::TAB_PUBLISHED);
    EXPECT_EQ(visibleRows(v), 0) << "the lists were dropped when the editor opened";
}

TEST_F(TrickDialogsTest, PublishedTabAndTheCreateOffer) {
    records = {{200, trick(200, 1)}, {201, trick(201, 2)}};
    DialogUtils::showMyTrichshotDialog();
    auto m = TrickMyListMedaitor::mediator();
    take("mine").result(idList({200, 201}));
    EXPECT_EQ(m->type(), TrickMyListMedaitor::TAB_PUBLISHED) << "nothing saved: the published tab";
    auto* v = m->listView();
    EXPECT_TRUE(v->item(0)->stars()->visible());
    EXPECT_FALSE(v->item(0)->authorLab()->visible());
    auto* awaiting = v->item(1);
    // State 2 leads to the publish-finish dialog and must not open the detail, while the row with
    // state 1 below opens the detail as usual.
    awaiting->dispatchEventWith(platform::UIControl::TRIGGERED, false, awaiting->data());
    ASSERT_EQ(publishFinish.size(), 1u);
    EXPECT_EQ(publishFinish[0]->id, 201);
    EXPECT_TRUE(opened.empty());
    auto* published = v->item(0);
    published->dispatchEventWith(platform::UIControl::TRIGGERED, false, published->data());
    ASSERT_EQ(opened.size(), 1u);

    // Both lists empty: the offer once a run.
    send(F::UNSHOW_DIALOG, m->asBody());
    DialogUtils::showMyTrichshotDialog();
    take("mine").result(idList({}));
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(m->isShowCreateTips());
    send(F::UNSHOW_DIALOG, m->asBody());
    // This opening also finds both lists empty, but the offer was already made, so the count has
    // to stay at 1.
    DialogUtils::showMyTrichshotDialog();
    take("mine").result(idList({}));
    EXPECT_EQ(offers, 1);
}

TEST_F(TrickDialogsTest, TooLittleExperienceNeitherOffersNorCreates) {
    // 100 points are below the 500 needed for publishing. The hint in the dialog still shows, but
    // the offer is held back and creating ends in a tip.
    exp = 100;
    DialogUtils::showMyTrichshotDialog();
    auto m = TrickMyListMedaitor::mediator();
    take("mine").result(idList({}));
    EXPECT_EQ(offers, 0);
    EXPECT_TRUE(m->isShowCreateTips());
    m->onCreate();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], S::lvlLowTips());
    EXPECT_EQ(createDialogs, 0);
    // The service reads exp at each call, so 600 is enough at once and the dialog need not be
    // opened again.
    exp = 600;
    m->onCreate();  // the dialog hears its own notice: the create dialog opens, this one closes
    EXPECT_EQ(createDialogs, 1);
    EXPECT_FALSE(m->isShow());
}

TEST_F(TrickDialogsTest, PlayedTabPagesThePlayedTricks) {
    DialogUtils::showMyTrichshotDialog();
    auto m = TrickMyListMedaitor::mediator();
    take("mine").result(idList({}));
    auto* v = m->listView();
    v->tabBar()->setSelectedIndex(2);
    v->tabBar()->dispatchEventWith(platform::UIControl::CHANGE);
    // The play state is asked for first, because it tells which tricks were played. Only then can
    // the records of those six be requested.
    take("state").result(
        RemoteValue(std::string("&1,0,1,0,0;2,0,0,0,0;3,0,0,0,0;4,0,0,0,0;5,0,0,0,0;6,0,0,0,0")));
    take("played").result(range(0, 6));
    EXPECT_EQ(m->type(), TrickMyListMedaitor::TAB_PLAYED);
    // This dialog has five rows to a page where the ranked list has six, so six played tricks make
    // two pages with one row on the second.
    EXPECT_EQ(visibleRows(v), 5);
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/2");
    EXPECT_TRUE(v->item(0)->authorLab()->visible());
    EXPECT_TRUE(v->item(0)->finishTag()->visible());
    v->rightBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    EXPECT_EQ(visibleRows(v), 1);
    EXPECT_EQ(v->pageInfoTxt()->text(), "2/2");
}

TEST_F(TrickDialogsTest, DetailShowsTheRecordWithItsStarsRulesAndLink) {
    auto r = trick(57);
    // 9 points from 2 ratings average 4.5 stars: four full and one half. The label beside them
    // shows the number of ratings, not the average.
    r->rate = 9;
    r->rateCount = 2;
    r->shotLimit = 3;
    r->options = R"({"st":3,"pio":1})";
    DialogUtils::showPlayTrick(r, -1);
    auto m = TrickPlayDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    auto* v = m->playView();
    EXPECT_EQ(v->info(UdTrickPlay::TITLE)->valueLab()->text(), "Trick 57");
    EXPECT_EQ(v->info(UdTrickPlay::TARGET)->valueLab()->text(), S::trickTypeOneBall());
    EXPECT_EQ(v->info(UdTrickPlay::LIMIT)->valueLab()->text(), "3");
    EXPECT_EQ(v->info(UdTrickPlay::CHALLENGE)->valueLab()->text(), "10");
    std::vector<int> stars;
    for (int i = 0; i < 5; ++i) stars.push_back(v->stars()->star(i)->state());
    EXPECT_EQ(stars, (std::vector<int>{2, 2, 2, 2, 1}));
    EXPECT_EQ(v->stars()->countLab()->text(), "(2)");
    EXPECT_EQ(v->linkLab()->text(), "http://games.test/oa.html?t57");
    // Rule icons fill from the left. The st rule carries its value in the code, giving "st3",
    // while pio is a plain switch. With two rules set, the third icon stays hidden.
    EXPECT_EQ(v->ruleCode(0), "st3");
    EXPECT_EQ(v->ruleCode(1), "pio");
    EXPECT_TRUE(v->ruleIcon(1)->visible());
    EXPECT_FALSE(v->ruleIcon(2)->visible());
    EXPECT_FALSE(v->noRuleLab()->visible());
    // The detail shows the tag as unfinished even though no play state was read here. A list row
    // hides it for a trick that was not played.
    EXPECT_TRUE(v->finishTag()->visible());
    EXPECT_FALSE(v->finishTag()->isFinish());
    EXPECT_EQ(nativeClicks.count(TrickPlayDialogMediator::COPY_CLICK_KEY), 1u);

    // Copy: only inside the native click on the PC edition.
    v->copyBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    EXPECT_EQ(heard->countOf(F::COPY_TRICK_URL), 0u);
    nativeClicks[TrickPlayDialogMediator::COPY_CLICK_KEY]();
    EXPECT_EQ(heard->countOf(F::COPY_TRICK_URL), 1u);
    v->shareBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    EXPECT_EQ(heard->countOf(F::TRICK_SHARE_INFO), 1u);
    // Closing must also take the native click away, or a click could still copy the link of a
    // dialog that is gone.
    send(F::UNSHOW_DIALOG, m->asBody());
    EXPECT_EQ(nativeClicks.count(TrickPlayDialogMediator::COPY_CLICK_KEY), 0u);
}

TEST_F(TrickDialogsTest, DetailRulesFromOptions) {
    struct Case {
        const char* options;
        bool none;
        int icons;
    };
    // Options that parse but hold none of the icon rules show the no-rule label, as gb and
    // lockGuideball do. All four icon rules fill the four places. Text that is not JSON shows
    // neither icons nor label, and the other fields must still be filled.
    const Case cases[] = {{R"({"gb":2})", true, 0},
                          {R"({"st":2,"sio":1,"pio":1,"ynm":1})", false, 4},
                          {"not json", false, 0},
                          {R"({"lockGuideball":true})", true, 0}};
    for (const auto& c : cases) {
        auto r = trick(8);
        r->options = c.options;
        DialogUtils::showPlayTrick(r, -1);
        auto* v = TrickPlayDialogMediator::mediator()->playView();
        EXPECT_EQ(v->noRuleLab()->visible(), c.none) << c.options;
        int shown = 0;
        for (int i = 0; i < 4; ++i) shown += v->ruleIcon(i)->visible();
        EXPECT_EQ(shown, c.icons) << c.options;
        EXPECT_EQ(v->info(UdTrickPlay::TITLE)->valueLab()->text(), "Trick 8") << c.options;
        send(F::UNSHOW_DIALOG, TrickPlayDialogMediator::mediator()->asBody());
    }
}

TEST_F(TrickDialogsTest, DetailByIdAndTheWrongIdNotice) {
    // There is neither a record nor a usable id, so no request is made. The notice comes after a
    // short delay: it is still absent at 90 ms and present at 110 ms, by which time the dialog has
    // closed itself.
    DialogUtils::showPlayTrick(std::any(), 0);
    auto m = TrickPlayDialogMediator::mediator();
    EXPECT_TRUE(m->isShow());
    advance(90);
    EXPECT_TRUE(tips.empty());
    advance(20);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], S::toptipsWrongTrickId());
    EXPECT_FALSE(m->isShow());

    DialogUtils::showPlayTrick(std::any(), 7);
    auto c = take("byId");
    EXPECT_EQ(c.type, 7);
    EXPECT_TRUE(m->waiting());
    // The row converter turns the number 7 into trick 7, which stands for a server row that could
    // be read.
    c.result(RemoteValue(7));
    EXPECT_FALSE(m->waiting());
    EXPECT_EQ(m->record()->id, 7);
    EXPECT_EQ(m->playView()->linkLab()->text(), "http://games.test/oa.html?t7");

    send(F::UNSHOW_DIALOG, m->asBody());
    DialogUtils::showPlayTrick(std::any(), 9);
    // A string is not a row, so the converter gives null and the answer is treated as a wrong id.
    take("byId").result(RemoteValue(std::string("no trick")));
    EXPECT_EQ(tips.size(), 2u);
    EXPECT_FALSE(m->isShow());
    DialogUtils::showPlayTrick(std::any(), 9);
    // A failed request ends the same way as an unreadable answer, with the same tip.
    take("byId").fault(RemotingFaultValue::ofCode(-1));
    EXPECT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips.back(), S::toptipsWrongTrickId());
}

TEST_F(TrickDialogsTest, PlayWaitsForTheTrickState) {
    DialogUtils::showPlayTrick(trick(5), -1);
    auto m = TrickPlayDialogMediator::mediator();
    m->playView()->playBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    // Play needs the trick's state, which has not been read yet. The ball request is held back and
    // the dialog waits.
    EXPECT_EQ(heard->countOf(F::TRICK_GET_BALL_STR), 0u);
    EXPECT_TRUE(m->waiting());
    take("state").result(RemoteValue(std::string("&5,0,1,3,0")));
    // The answer releases the held request by itself, without a second press, and the request
    // carries the record being shown.
    ASSERT_EQ(heard->countOf(F::TRICK_GET_BALL_STR), 1u);
    EXPECT_EQ(std::any_cast<TrickServerInfoVoPtr>(heard->bodies.back())->id, 5);
    // The wait goes on until the ball request is settled. On failure the dialog stays open and
    // stops waiting, so Play can be pressed again.
    send(F::TRICK_FAIL_GET_BALL_STR);
    EXPECT_FALSE(m->waiting());
    EXPECT_TRUE(m->isShow());
    // With the state read, Play goes at once.
    m->playView()->playBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    EXPECT_EQ(heard->countOf(F::TRICK_GET_BALL_STR), 2u);
}

// The copy button's keyed click through the game's own registry: making the dialog, opening it,
// Play (which closes every dialog) and opening it again log no missing or doubled key.
TEST_F(TrickDialogsTest, TheDetailDialogsKeyedClickIsAddedAndRemovedOncePerOpening) {
    using common::Gpu2DUtils;
    std::vector<std::string> registryErrors;
    Gpu2DUtils::errorLog = [&registryErrors](const std::string& l) { registryErrors.push_back(l); };
    auto game = TrickDialogServices::game();
    // Only the two click handlers are exchanged for the game's own, and before the dialog is first
    // opened, so adding and removing go to the same registry.
    svc->addNativeClick = game->addNativeClick;
    svc->removeNativeClick = game->removeNativeClick;

    DialogUtils::showPlayTrick(trick(5), -1);
    auto m = TrickPlayDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    EXPECT_EQ(Gpu2DUtils::registered(), 1u);
    m->playView()->playBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    take("state").result(RemoteValue(std::string("&5,0,1,3,0")));
    ASSERT_EQ(heard->countOf(F::TRICK_GET_BALL_STR), 1u);
    // The layout fetch closes every dialog, and the play's start does so once more.
    send(F::UNSHOW_ALL_DIALOG);
    // The second close finds the dialog already hidden and must not remove the key again, which
    // would be logged as a missing key.
    send(F::UNSHOW_ALL_DIALOG);
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(Gpu2DUtils::registered(), 0u);

    DialogUtils::showPlayTrick(trick(6), -1);
    EXPECT_EQ(Gpu2DUtils::registered(), 1u);
    // The same double close by a single-dialog note, which has to leave the registry just as tidy.
    send(F::UNSHOW_DIALOG, m->asBody());
    send(F::UNSHOW_DIALOG, m->asBody());
    EXPECT_EQ(Gpu2DUtils::registered(), 0u);
    // The message is evaluated only if the check fails, that is, when there is a first entry to
    // print.
    EXPECT_TRUE(registryErrors.empty()) << registryErrors.front();

    // A real fault still shows: a key taken out that was never put in.
    Gpu2DUtils::remvoeCheckNativeStageMouseClick(TrickPlayDialogMediator::COPY_CLICK_KEY);
    EXPECT_EQ(registryErrors.size(), 1u);
    // The hook is static and holds a reference to a local vector, so it has to be cleared before
    // the test returns.
    Gpu2DUtils::errorLog = nullptr;
}

TEST_F(TrickDialogsTest, PlayWithoutTheStateShowsTheServerFailure) {
    DialogUtils::showPlayTrick(trick(5), -1);
    auto m = TrickPlayDialogMediator::mediator();
    m->playView()->playBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    // A fault drops the held request: no ball note goes out, the wait ends and the player gets the
    // general server tip.
    take("state").fault(RemotingFaultValue::ofCode(-1));
    EXPECT_EQ(heard->countOf(F::TRICK_GET_BALL_STR), 0u);
    EXPECT_FALSE(m->waiting());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], S::serverFailTips());
}

TEST_F(TrickDialogsTest, CopiedTextOfATrick) {
    TrickServerInfoVo bank = *trick(7);
    bank.trickTitle = "Bank";
    const std::string prefix = "http://games.test/oa.html?t";
    // The text is the game name, the room tab name, a colon with the title, and then the link,
    // which is the prefix with the id directly behind it.
    EXPECT_EQ(CopyTrickUrlCommand::copyText(bank, prefix),
              S::gameName() + " " + S::roomTab3() + ":Bank http://games.test/oa.html?t7");
    // Ids start at 1, so 0 and negative values give no text at all rather than a link that leads
    // nowhere.
    bank.id = 0;
    EXPECT_FALSE(CopyTrickUrlCommand::copyText(bank, prefix).has_value());
    bank.id = -3;
    EXPECT_FALSE(CopyTrickUrlCommand::copyText(bank, prefix).has_value());
}

TEST_F(TrickDialogsTest, ShareTextsByAuthorAndFinish) {
    // The command writes into this configured feed and sends that same object. The loop below can
    // therefore read the results from feed itself.
    auto feed = std::make_shared<PostFeedVo>();
    feed->nameOrigion = "Base name";
    feed->descriptionOrigion = " base description";
    std::vector<std::shared_ptr<PostFeedVo>> sent;
    std::set<int32_t> finished = {7};
    ShareTrickinfoCommand::Services s;
    s.feedConfig = [&](int32_t id) {
        return id == ShareTrickinfoCommand::TRICK_SHARE_FEED_ID ? feed : nullptr;
    };
    s.selfUserId = [] { return std::string("me"); };
    s.isTrickFinish = [&](int32_t id) { return finished.count(id) > 0; };
    s.trickOpenUrlPrefix = [] { return std::string("http://games.test/oa.html?t"); };
    s.send = [&](const std::string& n, std::any b) {
        EXPECT_EQ(n, F::START_SHARE_TXT);
        sent.push_back(std::any_cast<std::shared_ptr<PostFeedVo>>(b));
    };
    ShareTrickinfoCommand cmd(s);
    struct Case {
        std::string userId;
        int32_t id;
        std::string text;
    };
    // Authorship comes before the finish state: trick 7 counts as finished, yet its author gets
    // the text for his own trick. Only for others does the finish state choose between the two
    // texts.
    const Case cases[] = {{"me", 7, S::shareTrickMe()},
                          {"other", 7, S::shareTrickFinish()},
                          {"other", 8, S::shareTrickUnfinish()}};
    for (const auto& c : cases) {
        TrickServerInfoVo t = *trick(c.id);
        t.userId = c.userId;
        t.trickTitle = "Bank";
        ASSERT_TRUE(cmd.share(t));
        EXPECT_EQ(feed->name, "Base name");
        // The description is built from descriptionOrigion each time, so texts from earlier rounds
        // do not pile up in the shared feed. The base text brings its own leading space.
        EXPECT_EQ(feed->description,
                  common::StringUtils::replaceFirst(c.text, "{val}", "Bank") + " base description");
        EXPECT_EQ(feed->link, "http://games.test/oa.html?t" + std::to_string(c.id));
        EXPECT_EQ(feed->wblink, feed->link);
    }
    EXPECT_EQ(sent.size(), 3u);
    // The title goes into the first "{val}" only.
    EXPECT_EQ(common::StringUtils::replaceFirst("{val} and {val}", "{val}", "Bank"), "Bank and {val}");
    // A new command is made from the changed services. Without a configured feed, share must
    // report false.
    s.feedConfig = [](int32_t) { return nullptr; };
    EXPECT_FALSE(ShareTrickinfoCommand(s).share(*trick(1)));
}
