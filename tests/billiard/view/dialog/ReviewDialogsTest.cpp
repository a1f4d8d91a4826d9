// The my-reviews dialog and the clips dialog over the real review list models with scripted
// lobby answers: tabs, paging, rows and dates, failures, the clips offered, the watch and share
// requests, the link and its copy, and the resume on closing.
#include <gtest/gtest.h>

#include <deque>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewMySharedProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/view/dialog/MyReviewListMediator.h"
#include "billiard/view/dialog/ReviewDialogs.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/utils/DateTimeUtils.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// One captured lobby request. The proxies' Env functions store their callbacks here instead of
// answering, so a test decides when a request completes and whether it succeeds. Count requests
// leave start and limit at 0 and carry a null fault, since their Env function takes no fault
// callback.
struct Call {
    std::string method;
    uint32_t start = 0, limit = 0;
    ReviewMyRecordProxy::ResultFn result;
    ReviewMyRecordProxy::FaultFn fault;
};

// Fixed, so that the expected dates do not depend on the moment the test runs. It is in
// milliseconds, as is DAY: 24 * 60 * 60 * 1000 = 86400000.
constexpr int64_t NOW = 1750000000000;  // the dialogs' clock
constexpr int64_t DAY = 86400000;

// Encodes a record the way a lobby answer carries it, so the proxy's own decoding takes part in
// the tests. In specText the first field is the shot count, the second is 1 for a whole game or 2
// for a clip, and the third is 1 when the player won: "31:1:1:0::" is a won game of 31 shots.
// Status 2 marks a recording that has been shared.
RemoteValue recordVo(uint32_t id, const std::string& oppo, const std::string& specText, int32_t status = 1,
                     int64_t at = NOW) {
    GameReviewMyRecordVo v;
    v.id = id;
    v.oppoUsername = oppo;
    v.specDatas = specText;
    v.status = status;
    v.createdAt = double(at);
    return RegServerClass::write(v);
}

// The same encoding for the shared list. The status is fixed at 2 and the date at NOW, so entries
// differ only in id, opponent, summary and watch count.
RemoteValue sharedVo(uint32_t id, const std::string& oppo, const std::string& specText, uint32_t watched) {
    GameReviewMySharedVo v;
    v.id = id;
    v.oppoUsername = oppo;
    v.specDatas = specText;
    v.status = 2;
    v.socialWatchCount = watched;
    v.createdAt = double(NOW);
    return RegServerClass::write(v);
}

// Gives n records with consecutive ids and the opponent named after the id, so a row's title tells
// which page it came from: records(1, 8) is the single row against "P8".
RemoteValue records(uint32_t n, uint32_t firstId = 1) {
    std::vector<RemoteValue> items;
    for (uint32_t i = 0; i < n; ++i)
        items.push_back(recordVo(firstId + i, "P" + std::to_string(firstId + i), "10:1:1:0::"));
    return makeRemoteList(std::move(items));
}

// Runs the two real list proxies and both dialog mediators against a lobby that never answers by
// itself. Requests pile up in calls until a test takes and answers them, and the notes sent by the
// dialogs are collected by the probe.
class ReviewDialogsTest : public DialogEnv {
  protected:
    // The base environment must exist before the proxies are registered with its facade. Some
    // tests run TearDown and SetUp again in one body; that replaces the proxies but does not empty
    // calls, so a request left over from one round would be taken first in the next.
    void SetUp() override {
        DialogEnv::SetUp();
        ReviewMyRecordProxy::Env e;
        e.getMyRecordVos = [this](uint32_t s, uint32_t l, auto r, auto f) {
            calls.push_back({"page", s, l, r, f});
        };
        e.countMyRecordVos = [this](auto r) { calls.push_back({"count", 0, 0, r, nullptr}); };
        e.selfUserId = [] { return std::string("u1"); };
        // The real summary parser is plugged in, so the shots, results and clips checked below
        // come from parsed text and not from prepared fields.
        e.genMyDataDetail = &ReviewUtils::genMyDataDetail;
        e.nowMs = [] { return double(NOW); };
        myRecords = std::make_shared<ReviewMyRecordProxy>(e);
        ReviewMySharedProxy::Env s;
        s.getMySharedVos = [this](uint32_t st, uint32_t l, auto r, auto f) {
            calls.push_back({"sharedPage", st, l, r, f});
        };
        s.countMyShared = [this](auto r) { calls.push_back({"sharedCount", 0, 0, r, nullptr}); };
        s.selfUserId = [] { return std::string("u1"); };
        s.genMyDataDetail = &ReviewUtils::genMyDataDetail;
        myShareds = std::make_shared<ReviewMySharedProxy>(s);
        facade().registerProxy(myRecords);
        facade().registerProxy(myShareds);
        MyReviewListMediator::Env le;
        // The mediators get the proxies through functions that read the fixture's pointers at each
        // call. The fixture keeps its own shared ownership; the raw pointer handed out is only
        // borrowed.
        le.records = [this] { return myRecords.get(); };
        le.shareds = [this] { return myShareds.get(); };
        le.nowMs = [] { return NOW; };
        ReviewsClipsMediator::Env ce;
        ce.records = le.records;
        ce.shareds = le.shareds;
        ce.nowMs = le.nowMs;
        // The dialog appends the shared id directly to this text, so id 120 gives a link ending in
        // "?r120".
        ce.reviewOpenUrl = [] { return std::string("http://127.0.0.1:8080/oa.html?r"); };
        ce.isPcVer = [] { return false; };
        ReviewDialogs::wire(le, ce);
        notes = probe({F::REVIEW_RESUME, F::SHOW_TOP_TIPS, F::REVIEW_START_WATCH_GAME_REVIEW,
                       F::REVIEW_START_SHARE_GAME_REVIEW, F::COPY_TEXT_TO_CLIPBOARD});
    }
    void TearDown() override { DialogEnv::TearDown(); }

    // Removes and returns the oldest pending request of the given method. Because taken requests
    // disappear, an empty calls afterwards proves that nothing further was asked. A missing
    // request fails the test, and the empty Call returned then has no usable callback.
    Call take(const std::string& method) {
        for (auto it = calls.begin(); it != calls.end(); ++it)
            if (it->method == method) {
                // Copied before the erase, which destroys the element and invalidates the
                // iterator.
                Call c = *it;
                calls.erase(it);
                return c;
            }
        ADD_FAILURE() << "no call " << method;
        return {};
    }
    // Opens the list through the same entry point as the program. The check is an EXPECT because
    // the fatal ASSERT macros of gtest cannot be used in a function that returns a value.
    std::shared_ptr<MyReviewListMediator> openList() {
        DialogUtils::showMyReviewListDialog();
        auto m = MyReviewListMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    // Opens the clips of one review by id. The review's data is looked up in the proxies, so a
    // test that wants more than the bare whole-game row has to answer a list or add the review
    // first.
    std::shared_ptr<ReviewsClipsMediator> openClips(uint32_t id,
                                                    int type = ReviewsClipsMediator::TYPE_MY_LIST) {
        DialogUtils::showReviewClipsDialog(id, type);
        auto m = ReviewsClipsMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    // Answers the open page and count requests of the recorded list.
    void answerRecords(RemoteValue page, int32_t count) {
        // Both requests must be pending, which holds for the first opening of the list. Later
        // paging asks for a page alone, and there the tests take "page" themselves.
        take("page").result(page);
        take("count").result(RemoteValue(count));
    }
    // The row components are a fixed set that is shown or hidden, so the number of filled rows is
    // found by adding up the visible flags.
    static int visibleRows(UdMyReviewList* v) {
        int n = 0;
        for (int i = 0; i < UdMyReviewList::ITEM_COUNT; ++i) n += v->items(i)->view()->visible();
        return n;
    }
    static int visibleClipRows(UdReviewClips* v) {
        int n = 0;
        for (int i = 0; i < UdReviewClips::MAX_ITEM_COUNT; ++i) n += v->items(i)->view()->visible();
        return n;
    }
    // Closes through the exit button's event, so that whatever the dialog does on a player's
    // close, such as sending the resume note, runs as well.
    void close(AbstractDialogMediator& m) {
        m.slView()->exitBt()->dispatchEventWith(platform::UIControl::TRIGGERED);
    }

    std::shared_ptr<ReviewMyRecordProxy> myRecords;
    std::shared_ptr<ReviewMySharedProxy> myShareds;
    // Unanswered requests in the order they were made, of both lists together.
    std::deque<Call> calls;
    // Its seen names and bodies run in parallel: the body at an index belongs to the name at the
    // same index.
    std::shared_ptr<NoteProbe> notes;
};

// An empty list is only declared once it has been answered: until then the spinner is on and no
// row shows. With a total of 0 the arrows and the page label are hidden altogether, so no "0/0"
// appears.
TEST_F(ReviewDialogsTest, NoRecordedGamesShowTheEmptyLabelAndNoPaging) {
    auto m = openList();
    auto* v = m->view();
    EXPECT_TRUE(m->isWaiting());
    EXPECT_EQ(visibleRows(v), 0);
    answerRecords(makeRemoteList({}), 0);
    EXPECT_FALSE(m->isWaiting());
    EXPECT_TRUE(v->emptyLab()->visible());
    EXPECT_EQ(v->emptyLab()->text(), S::trickListNoItems());
    EXPECT_FALSE(v->leftBt()->visible());
    EXPECT_FALSE(v->rightBt()->visible());
    EXPECT_FALSE(v->pageInfoTxt()->visible());
    EXPECT_EQ(m->total(), 0);
}

// A page holds seven rows, so the page count is the total divided by 7 and rounded up: 7 games
// give 1 page, 8 give 2 and 15 give 3. The right arrow shows only when a further page exists.
TEST_F(ReviewDialogsTest, SevenGamesAreOnePageAndEightAreTwo) {
    struct Case {
        uint32_t games;
        const char* label;
        bool right;
    };
    for (const Case& c : std::vector<Case>{{7, "1/1", false}, {8, "1/2", true}, {15, "1/3", true}}) {
        SCOPED_TRACE(c.games);
        // Each case needs a fresh proxy, since the cached records of the case before would
        // otherwise be shown without a request.
        TearDown();
        SetUp();
        auto m = openList();
        auto* v = m->view();
        // The page answer is capped at the seven rows a page can hold, while the count answer
        // gives the full total: for 15 games that is 7 records and a count of 15. The label is
        // worked out from the count.
        answerRecords(records(std::min<uint32_t>(c.games, 7)), int32_t(c.games));
        EXPECT_EQ(visibleRows(v), 7);
        EXPECT_TRUE(v->pageInfoTxt()->visible());
        EXPECT_EQ(v->pageInfoTxt()->text(), c.label);
        EXPECT_FALSE(v->leftBt()->visible());
        EXPECT_EQ(v->rightBt()->visible(), c.right);
    }
    // Eight: the second page holds one row and the left arrow.
    TearDown();
    SetUp();
    auto m = openList();
    auto* v = m->view();
    answerRecords(records(7), 8);
    // Moves the offset from 0 to 7 and asks for that page only. The empty calls checked after
    // going back also shows that paging did not request the count again.
    m->onRight();
    EXPECT_EQ(m->pageOffset(), 7u);
    EXPECT_TRUE(m->isWaiting());
    EXPECT_EQ(visibleRows(v), 7);  // the old rows stay while paging
    take("page").result(records(1, 8));
    EXPECT_FALSE(m->isWaiting());
    EXPECT_EQ(visibleRows(v), 1);
    EXPECT_EQ(v->items(0)->titleLab()->text(), S::strVs() + "  P8");
    EXPECT_EQ(v->pageInfoTxt()->text(), "2/2");
    EXPECT_TRUE(v->leftBt()->visible());
    EXPECT_FALSE(v->rightBt()->visible());
    EXPECT_FALSE(v->emptyLab()->visible());
    m->onLeft();  // back from the cache, no call
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(visibleRows(v), 7);
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/2");
}

// Asking for the list while it is shown must leave the open dialog as it is: no new request, no
// spinner, the same rows and no log line about it.
TEST_F(ReviewDialogsTest, AnOpenListIsNotOpenedTwice) {
    auto m = openList();
    answerRecords(records(3), 3);
    DialogUtils::showMyReviewListDialog();
    EXPECT_TRUE(m->isShow());
    EXPECT_FALSE(m->isWaiting());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(logged("already"));
    EXPECT_EQ(visibleRows(m->view()), 3);
}

// Checks the paging rule apart from any dialog. With 15 games at offset 7, the page is 7 / 7 + 1 =
// 2 of 3; the left arrow shows because the offset is above 0, the right one because 7 + 7 is below
// 15. With 14 games the same offset is the last page, since 7 + 7 reaches the total exactly.
TEST_F(ReviewDialogsTest, PageControlsTable) {
    struct Case {
        int32_t total;
        uint32_t offset;
        bool left, right, label;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, 0, false, false, false, "0/0"},
                                           {1, 0, false, false, true, "1/1"},
                                           {7, 0, false, false, true, "1/1"},
                                           {8, 0, false, true, true, "1/2"},
                                           {8, 7, true, false, true, "2/2"},
                                           {14, 7, true, false, true, "2/2"},
                                           {15, 7, true, true, true, "2/3"}}) {
        const auto p = MyReviewListMediator::pageControls(c.total, c.offset, 7);
        EXPECT_EQ(p.left, c.left) << c.total << "@" << c.offset;
        EXPECT_EQ(p.right, c.right) << c.total << "@" << c.offset;
        EXPECT_EQ(p.label, c.label) << c.total << "@" << c.offset;
        EXPECT_EQ(p.text, c.text) << c.total << "@" << c.offset;
    }
    // A total of -1 means the count is not known yet, as right after a tab switch. It must show no
    // controls, just like an empty list.
    const auto none = MyReviewListMediator::pageControls(-1, 0, 7);
    EXPECT_FALSE(none.left || none.right || none.label);
}

// The two records differ in status, result and age, so each label is seen in both of its forms.
// The watch count stays blank here even for the shared recording, as that figure belongs to the
// shared tab.
TEST_F(ReviewDialogsTest, RowsOfTheRecordedTabWithTheSharedTagAndDates) {
    auto m = openList();
    auto* v = m->view();
    answerRecords(makeRemoteList({recordVo(5, "Bob", "31:1:1:0::", 2, NOW - 3600000),
                                  recordVo(4, "Cy", "23:1:0:0::", 1, NOW - 40 * DAY)}),
                  2);
    auto* shared = v->items(0);
    EXPECT_EQ(shared->titleLab()->text(), S::strVs() + "  Bob");
    EXPECT_EQ(shared->winLab()->text(), S::strIWin());
    EXPECT_EQ(shared->shotsLab()->text(), S::strTotalShots() + ": 31");
    EXPECT_TRUE(shared->sharedSpr()->visible());
    EXPECT_EQ(shared->sharedLab()->text(), S::strShared());
    EXPECT_EQ(shared->watchedLab()->text(), "");
    EXPECT_EQ(shared->dateLab()->text(), common::DateTimeUtils::getDateTimeDateShot1(NOW - 3600000, NOW));
    auto* lost = v->items(1);
    EXPECT_EQ(lost->winLab()->text(), S::strILost());
    EXPECT_FALSE(lost->sharedSpr()->visible());
    EXPECT_EQ(lost->dateLab()->text(), common::DateTimeUtils::getDateTimeDateShot1(NOW - 40 * DAY, NOW));
    // Today's rows show the time, earlier ones month and day.
    EXPECT_NE(shared->dateLab()->text().find(':'), std::string::npos);
    EXPECT_NE(lost->dateLab()->text().find('-'), std::string::npos);
}

// Calls the row builder directly, without a dialog. Record type 1 is a whole game with result and
// total shots, and type 2 is a clip, whose title names the shooter and whose shots line names the
// opponent instead.
TEST_F(ReviewDialogsTest, RowsOfTheSharedTab) {
    GameReviewMySharedVo whole;
    whole.oppoUsername = "Dee";
    whole.recordType = 1;
    whole.totalShot = 40;
    whole.selfWin = false;
    whole.socialWatchCount = 12;
    whole.createdAt = double(NOW);
    auto t = MyReviewListMediator::sharedRow(whole, NOW);
    EXPECT_EQ(t.title, S::strVs() + "  Dee");
    EXPECT_EQ(t.win, S::strILost());
    EXPECT_EQ(t.shots, S::strTotalShots() + ": 40");
    EXPECT_EQ(t.watched, S::strWatched() + ": 12");
    EXPECT_FALSE(t.shared);
    // A copy that keeps the game's shot total and result, which shows that the record type alone
    // decides to leave them out of a clip's row.
    GameReviewMySharedVo clip = whole;
    clip.recordType = 2;
    t = MyReviewListMediator::sharedRow(clip, NOW);
    EXPECT_EQ(t.win, "");
    EXPECT_EQ(t.shots, S::strVs() + ": Dee");
    EXPECT_EQ(t.title, S::strIGot() + " ");  // no clip read: no caption
    EXPECT_FALSE(t.shared);
    // With its clip read from the summary: the shooter and the caption without the valid count.
    clip.specDatas = "2:2:0:0:102:7#0#2#3";
    // Parses specDatas in place and fills clipsList. Both checks are fatal because the lines below
    // index the first clip.
    ASSERT_TRUE(ReviewUtils::genMyDataDetail(clip));
    ASSERT_EQ(clip.clipsList.size(), 1u);
    t = MyReviewListMediator::sharedRow(clip, NOW);
    EXPECT_EQ(t.title, S::strIGot() + " " + ReviewUtils::genClipStr(clip.clipsList[0], false));
    clip.clipsList[0].userId = 1;
    EXPECT_EQ(MyReviewListMediator::sharedRow(clip, NOW).title,
              S::strOppoGot() + " " + ReviewUtils::genClipStr(clip.clipsList[0], false));
}

// The two tabs share one page offset and one total, so a switch has to reset both. Otherwise
// offset 7 of the recorded list would be applied to a shared list that may hold a single entry.
TEST_F(ReviewDialogsTest, SwitchingTabsResetsToTheFirstPageAndHidesTheRows) {
    auto m = openList();
    auto* v = m->view();
    answerRecords(records(7), 9);
    m->onRight();
    take("page").result(records(2, 8));
    v->tabBar()->setSelectedIndex(1);
    EXPECT_EQ(m->reviewType(), MyReviewListMediator::TYPE_SHARED);
    EXPECT_EQ(m->pageOffset(), 0u);
    // Unknown again until the shared list's own count is answered, which is why the page label is
    // hidden meanwhile.
    EXPECT_EQ(m->total(), -1);
    EXPECT_EQ(visibleRows(v), 0);
    EXPECT_FALSE(v->pageInfoTxt()->visible());
    take("sharedPage").result(makeRemoteList({sharedVo(30, "Eve", "9:1:1:0::", 3)}));
    take("sharedCount").result(RemoteValue(int32_t(1)));
    EXPECT_EQ(visibleRows(v), 1);
    EXPECT_EQ(v->items(0)->watchedLab()->text(), S::strWatched() + ": 3");
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/1");
    // Back to the recorded tab: the first page again, from the cache.
    v->tabBar()->setSelectedIndex(0);
    EXPECT_EQ(m->reviewType(), MyReviewListMediator::TYPE_RECORDED);
    EXPECT_EQ(m->pageOffset(), 0u);
    EXPECT_EQ(visibleRows(v), 7);
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/2");
}

// Closing on the recorded tab keeps the offset, so the second page with its two rows (9 games less
// 7) is back at once. Closing on the shared tab returns to the recorded one at its first page,
// because the tab switch had already dropped the offset.
TEST_F(ReviewDialogsTest, ReopeningKeepsTheRecordedPageButNotTheSharedTab) {
    auto m = openList();
    answerRecords(records(7), 9);
    m->onRight();
    take("page").result(records(2, 8));
    close(*m);
    m = openList();
    EXPECT_EQ(m->pageOffset(), 7u);
    EXPECT_EQ(visibleRows(m->view()), 2);
    m->view()->tabBar()->setSelectedIndex(1);
    take("sharedPage").result(makeRemoteList({}));
    close(*m);
    m = openList();
    EXPECT_EQ(m->reviewType(), MyReviewListMediator::TYPE_RECORDED);
    EXPECT_EQ(m->pageOffset(), 0u);
    EXPECT_EQ(m->view()->tabBar()->selectedIndex(), 0);
    EXPECT_EQ(visibleRows(m->view()), 7);
}

// A failed request must not leave the dialog waiting, and must not be taken for an empty list
// either: the spinner stops, a notice goes out and the empty label stays hidden.
TEST_F(ReviewDialogsTest, AFailOfEitherListStopsTheSpinnerWithANotice) {
    auto m = openList();
    take("page").fault(RemotingFaultValue{});
    EXPECT_FALSE(m->isWaiting());
    EXPECT_EQ(notes->countOf(F::SHOW_TOP_TIPS), 1u);
    // The pointer form of any_cast yields null for a body of another type, so a wrong body fails
    // the next check instead of throwing.
    const auto* tip = std::any_cast<TopTipsVo>(&notes->bodies.back());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipsTxt, S::serverFailTips());
    EXPECT_FALSE(m->view()->emptyLab()->visible());
    // The shared list failing while the recorded tab shows does the same.
    m->onRight();
    // Paging only serves to start a new wait here, so that the effect of the shared list's failure
    // on the spinner can be seen.
    EXPECT_TRUE(m->isWaiting());
    send(F::REVIEW_GET_MY_SHARED_FAIL);
    EXPECT_FALSE(m->isWaiting());
    EXPECT_EQ(notes->countOf(F::SHOW_TOP_TIPS), 2u);
}

// When the requested page turns out to start past the end, the old seven rows and the left arrow
// stay, so the player can still go back. The page request itself is never answered here; the note
// takes its place.
TEST_F(ReviewDialogsTest, NoMoreStopsTheSpinnerAndKeepsThePageControls) {
    auto m = openList();
    auto* v = m->view();
    answerRecords(records(7), 8);
    m->onRight();
    ASSERT_TRUE(m->isWaiting());
    // The list shrank on the server meanwhile: the cache answers that the page starts past it.
    send(F::REVIEW_GET_MY_RECORDS_NO_MORE);
    EXPECT_FALSE(m->isWaiting());
    EXPECT_TRUE(v->leftBt()->visible());
    EXPECT_TRUE(v->pageInfoTxt()->visible());
    EXPECT_EQ(visibleRows(v), 7);
    m->onLeft();
    EXPECT_EQ(m->pageOffset(), 0u);
    // The shared list's NO_MORE is not this tab's.
    m->onRight();
    // Unlike a failure, which stops the spinner whichever list it came from, this note counts only
    // for the list whose tab is showing.
    send(F::REVIEW_GET_MY_SHARED_NO_MORE);
    EXPECT_TRUE(m->isWaiting());
}

// The settings text holds, in order, the views needed, the award's item type, the amount, the
// times it can be earned and the games kept. Item types count from 1, so type 2 picks the second
// name, "Gold coins".
TEST_F(ReviewDialogsTest, TheHintNamesTheAwardAndTheKeptGames) {
    DialogUtils::sources().shopItemNames = [] { return std::vector<std::string>{"Diamonds", "Gold coins"}; };
    myRecords->setConfigFromOnline("10,2,20,5,30");
    const std::string text = MyReviewListMediator::tipsText(*myRecords);
    EXPECT_EQ(text,
              "Every 10 views of your shared reviews earn you 20 Gold coins (up to 5 times).\n"
              "Your last 30 online games are kept.");
    // Type 7 lies beyond the two names given. Its mark must still be replaced, so that no raw
    // placeholder reaches the player.
    myRecords->setConfigFromOnline("3,7,1,1,10");  // a type without a name names nothing
    EXPECT_EQ(MyReviewListMediator::tipsText(*myRecords).find("{val"), std::string::npos);
    // The dialog takes the settings of its first opening.
    myRecords->setConfigFromOnline("10,2,20,5,30");
    auto m = openList();
    myRecords->setConfigFromOnline("1,1,1,1,1");
    close(*m);
    m = openList();
    EXPECT_EQ(m->view()->tipsLab()->text(), text);
    // The sources are shared by the dialogs rather than owned by this fixture, so the names are
    // taken out again.
    DialogUtils::sources().shopItemNames = nullptr;
}

// The ids start at 40, so row 1 is review 41. The resume note depends on what is closed: clips
// lying over the list send none, as the list is still open, and closing the list sends exactly
// one.
TEST_F(ReviewDialogsTest, ClosingResumesAndARowOpensItsClips) {
    auto m = openList();
    answerRecords(records(3, 40), 3);
    m->onRowTap(1);
    auto clips = ReviewsClipsMediator::mediator();
    ASSERT_TRUE(clips && clips->isShow());
    EXPECT_EQ(clips->reviewId(), 41u);
    EXPECT_EQ(clips->showType(), ReviewsClipsMediator::TYPE_MY_LIST);
    m->onRowTap(5);  // an empty row opens nothing new
    // Closing the clips over the list does not resume; closing the list does.
    close(*clips);
    EXPECT_FALSE(clips->isShow());
    EXPECT_EQ(notes->countOf(F::REVIEW_RESUME), 0u);
    close(*m);
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(notes->countOf(F::REVIEW_RESUME), 1u);
}

// A recording that was not shared has no link: copying is disabled and the link line shows the
// hint. Watch and share both send the review id as text, and the bare "7" asks for the whole game.
TEST_F(ReviewDialogsTest, ARecordedReviewOffersTheWholeGameAndWatchesIt) {
    // The list is opened and answered first so that the proxy holds review 7 by the time the clips
    // dialog looks it up.
    openList();
    answerRecords(makeRemoteList({recordVo(7, "Bob", "31:1:1:0::")}), 1);
    auto c = openClips(7);
    auto* v = c->view();
    EXPECT_EQ(v->titleLab()->text(), S::strVs() + "  Bob");
    EXPECT_EQ(v->shotsLab()->text(), S::strTotalShots() + ":31");
    EXPECT_EQ(v->resultLab()->text(), S::strIWin());
    EXPECT_EQ(v->watchedLab()->text(), "");
    EXPECT_FALSE(v->sharedSpr()->visible());
    EXPECT_FALSE(c->copyEnabled());
    EXPECT_EQ(v->linkLab()->text(), S::strReviewUrlTips());
    EXPECT_GE(visibleClipRows(v), 1);
    EXPECT_EQ(v->items(0)->item()->label(), S::strWholeGame());
    EXPECT_EQ(c->selectedRow(), 0);
    c->onWatch();
    c->onShare();
    ASSERT_EQ(notes->seen.size(), 2u);
    EXPECT_EQ(notes->seen[0], F::REVIEW_START_WATCH_GAME_REVIEW);
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies[0]), "7");
    EXPECT_EQ(notes->seen[1], F::REVIEW_START_SHARE_GAME_REVIEW);
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies[1]), "7");
    // Copying does nothing without a link.
    c->onCopy();
    EXPECT_EQ(notes->countOf(F::COPY_TEXT_TO_CLIPBOARD), 0u);
}

// The dialog has eight rows, the whole game and up to seven clips. The limit applies to the dialog
// only; the record in the proxy keeps all nine.
TEST_F(ReviewDialogsTest, AMatchWithNineClipsOffersTheFirstSeven) {
    // Nine one-shot clips on shots 1, 3, .. 17; the shooter alternates by the text's role field.
    std::string oneShots;
    // Entries are joined by "?", each starting with the shot number and the role:
    // "1#0#2#2?3#1#2#2?" and so on to "17#0#2#2". The even loop steps are the player's clips, the
    // odd ones the opponent's.
    for (int i = 0; i < 9; ++i)
        oneShots += (i ? "?" : "") + std::to_string(1 + 2 * i) + "#" + std::to_string(i % 2) + "#2#2";
    openList();
    answerRecords(
        makeRemoteList({recordVo(7, "Bob", "20:1:1:0:" + oneShots + ":"), recordVo(8, "Cy", "20:1:0:0::")}),
        2);
    auto c = openClips(7);
    auto* v = c->view();
    EXPECT_EQ(visibleClipRows(v), 8);
    ASSERT_EQ(c->shown().clips.size(), 7u);
    const auto& first = myRecords->getMyRecordById(7)->clipsList;
    ASSERT_EQ(first.size(), 9u);
    for (int row = 1; row <= 7; ++row) {
        // Row 0 is the whole game, so clip rows are shifted by one: row 1 shows clip 0 and row 7
        // shows clip 6.
        const auto& clip = first[size_t(row - 1)];
        EXPECT_EQ(v->items(row)->item()->label(), (clip.userId == 0 ? S::strIGot() : S::strOppoGot()) + ": " +
                                                      ReviewUtils::genClipStr(clip, true))
            << row;
    }
    // A clip row asks for the review and that clip; row 0 for the whole game.
    struct Case {
        int row;
        std::string text;
    };
    for (const Case& k : std::vector<Case>{
             {1, "7," + std::to_string(first[0].id)}, {7, "7," + std::to_string(first[6].id)}, {0, "7"}}) {
        c->selectRow(k.row);
        EXPECT_EQ(c->selectedRow(), k.row);
        EXPECT_EQ(c->requestText(), k.text);
    }
    // The request carries the clip's id and not its row or index. Ids of one-shot clips start at
    // this constant, so the first one equals it.
    EXPECT_EQ(first[0].id, ReviewUtils::_CLIP_ID_ADD_ONE_SHOT);
    c->selectRow(3);
    c->onShare();
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies.back()), "7," + std::to_string(first[2].id));
    // Reopened for a match without clips: the selection is back on row 0, the only row.
    close(*c);
    c = openClips(8);
    // v was fetched before the dialog was closed, so this also relies on the reopened dialog using
    // the same view. The seven clip rows of the earlier match must be hidden again.
    EXPECT_EQ(visibleClipRows(v), 1);
    EXPECT_EQ(c->selectedRow(), 0);
    c->selectRow(3);  // a hidden row cannot be chosen
    EXPECT_EQ(c->requestText(), "8");
}

// The recording carries the shared tag from the start, but its link needs the id of the shared
// copy, which is a different number from the recording's own id 7. Only the update note brings it,
// here 120, and only then can the link be copied.
TEST_F(ReviewDialogsTest, ASharedRecordingShowsTheTagAndGetsItsLinkWhenShared) {
    openList();
    answerRecords(makeRemoteList({recordVo(7, "Bob", "31:1:0:0::", 2)}), 1);
    auto c = openClips(7);
    auto* v = c->view();
    EXPECT_TRUE(v->sharedSpr()->visible());
    EXPECT_EQ(v->resultLab()->text(), S::strILost());
    EXPECT_FALSE(c->copyEnabled());
    send(F::REVIEW_UPDATE_SHARED_ID, uint32_t(120));
    EXPECT_TRUE(c->copyEnabled());
    EXPECT_EQ(v->linkLab()->text(), "http://127.0.0.1:8080/oa.html?r120");
    c->onCopy();
    ASSERT_EQ(notes->countOf(F::COPY_TEXT_TO_CLIPBOARD), 1u);
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies.back()),
              S::feedName6() + " http://127.0.0.1:8080/oa.html?r120");
    // A body that is no id changes nothing.
    send(F::REVIEW_UPDATE_SHARED_ID, std::string("x"));
    EXPECT_EQ(v->linkLab()->text(), "http://127.0.0.1:8080/oa.html?r120");
    // Reopened, it starts without the link again.
    close(*c);
    c = openClips(7);
    EXPECT_FALSE(c->copyEnabled());
}

// Entries of the shared list are themselves the shared copies, so their own id makes the link and
// copying works without any update note. The count request is left unanswered, as the clips dialog
// needs only the entries.
TEST_F(ReviewDialogsTest, SharedEntriesShowWatchCountAndLinkAtOnce) {
    auto m = openList();
    m->view()->tabBar()->setSelectedIndex(1);
    take("sharedPage")
        .result(makeRemoteList(
            {sharedVo(30, "Eve", "9:1:1:0::", 3), sharedVo(31, "Fay", "2:2:0:0:103:4#5#1#3#3", 5)}));
    auto c = openClips(30);
    auto* v = c->view();
    EXPECT_EQ(v->watchedLab()->text(), S::strWatched() + ": 3");
    EXPECT_EQ(v->resultLab()->text(), S::strIWin());
    EXPECT_TRUE(c->copyEnabled());
    EXPECT_EQ(v->linkLab()->text(), "http://127.0.0.1:8080/oa.html?r30");
    EXPECT_FALSE(v->sharedSpr()->visible());
    close(*c);
    // A shared clip: its caption as title, the opponent on the shots line, only the whole row.
    c = openClips(31);
    // The expected caption is built by hand: the entry's summary has to parse to a combo of 3, all
    // 3 valid, with 2 hits.
    ReviewClipVo clip;
    clip.type = ReviewClipVo::TYPE_COMBO;
    clip.totalCombo = 3;
    clip.vaildCombo = 3;
    clip.hitCount = 2;
    EXPECT_EQ(v->titleLab()->text(), S::strOppoGot() + " " + ReviewUtils::genClipStr(clip, false));
    EXPECT_EQ(v->shotsLab()->text(), S::strVs() + ": Fay");
    EXPECT_EQ(v->resultLab()->text(), "");
    EXPECT_EQ(visibleClipRows(v), 1);
    c->onWatch();
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies.back()), "31");
}

// A review fetched on its own is added straight to the proxy and no list is ever opened. Review
// type 2 marks it as shared, so the link with its own id 55 is there at once.
TEST_F(ReviewDialogsTest, AFetchedSharedReviewShowsItsLink) {
    auto d = std::make_shared<GameReviewFullVo>();
    d->id = 55;
    d->oppoUsername = "Gus";
    d->reviewType = 2;
    d->recordType = 1;
    d->totalShot = 17;
    d->createdAt = double(NOW - 2 * DAY);
    myRecords->addFullVo(d);
    auto c = openClips(55, ReviewsClipsMediator::TYPE_IN_GAME);
    auto* v = c->view();
    EXPECT_EQ(v->titleLab()->text(), S::strVs() + "  Gus");
    EXPECT_EQ(v->shotsLab()->text(), S::strTotalShots() + ":17");
    EXPECT_TRUE(c->copyEnabled());
    EXPECT_EQ(v->linkLab()->text(), "http://127.0.0.1:8080/oa.html?r55");
    EXPECT_EQ(v->dateLab()->text(), common::DateTimeUtils::getDateTimeDateShot1(NOW - 2 * DAY, NOW));
    // Opened from a replay, without the list: closing resumes.
    close(*c);
    EXPECT_EQ(notes->countOf(F::REVIEW_RESUME), 1u);
}

// An id that neither list holds is logged, but the dialog still opens and stays usable: the
// whole-game request needs nothing except the id.
TEST_F(ReviewDialogsTest, AReviewNotHeldShowsOnlyTheWholeGameRowAndLogs) {
    auto c = openClips(999);
    EXPECT_EQ(visibleClipRows(c->view()), 1);
    EXPECT_TRUE(logged("review 999 is not held"));
    c->onWatch();
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies.back()), "999");
}

}  // namespace
