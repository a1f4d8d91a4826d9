// The two review list models against scripted lobby answers: page and count requests, bad
// summaries, provisional entries of a game just recorded, shared reviews, the settings, and the
// caches forgotten at a change of account.
#include <gtest/gtest.h>

#include <deque>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewMySharedProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "platform/mvc/Mediator.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Collects the names of the list notifications in the order they arrive. It writes into a vector
// owned by the fixture and keeps only a reference, so it must be unregistered before that vector
// is destroyed.
class Recorder : public platform::mvc::Mediator {
  public:
    explicit Recorder(std::vector<std::string>& out) : platform::mvc::Mediator("ReviewRecorder"), _out(out) {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::REVIEW_GET_MY_RECORDS_COUNT_SUCCESS, F::REVIEW_GET_MY_RECORDS_SUCCESS,
                F::REVIEW_GET_MY_RECORDS_FAIL,          F::REVIEW_GET_MY_RECORDS_NO_MORE,
                F::REVIEW_GET_MY_SHARED_COUNT_SUCCESS,  F::REVIEW_GET_MY_SHARED_SUCCESS,
                F::REVIEW_GET_MY_SHARED_FAIL,           F::REVIEW_GET_MY_SHARED_NO_MORE};
    }
    void handleNotification(const platform::mvc::Notification& n) override { _out.push_back(n.name()); }

  private:
    std::vector<std::string>& _out;
};

// One request a model made, held until the test answers it. Because the callbacks are stored and
// not run, a test decides when an answer comes, in what order, and whether it comes at all. Count
// requests carry an empty fault callback.
struct Call {
    std::string method;
    uint32_t start = 0, limit = 0;
    ReviewMyRecordProxy::ResultFn result;
    ReviewMyRecordProxy::FaultFn fault;
};

// Builds an entry in the encoded form a server answer has, so the models must decode it as they
// would a real one. The creation time lies before the fixture's clock of 1.75e12, which keeps
// server entries apart from provisional ones stamped by that clock.
RemoteValue record(uint32_t id, const std::string& specText, int32_t status = 1) {
    GameReviewMyRecordVo v;
    v.id = id;
    v.oppoUsername = "Oppo" + std::to_string(id);
    v.specDatas = specText;
    v.status = status;
    v.createdAt = 1.7e12;
    return RegServerClass::write(v);
}

// Same idea for a shared review, with status 2 where a plain record has 1. Its encoded class
// differs from that of record(), and one test relies on this to offer the record list an entry of
// the wrong type.
RemoteValue shared(uint32_t id, const std::string& specText, uint32_t watched) {
    GameReviewMySharedVo v;
    v.id = id;
    v.specDatas = specText;
    v.status = 2;
    v.socialWatchCount = watched;
    return RegServerClass::write(v);
}

// Records first..last with a good summary, except the ids in bad.
RemoteValue page(uint32_t first, uint32_t last, std::vector<uint32_t> bad = {}) {
    std::vector<RemoteValue> items;
    for (uint32_t id = first; id <= last; ++id) {
        const bool isBad = std::find(bad.begin(), bad.end(), id) != bad.end();
        // "x:y" has too few fields and no numbers, so the summary reader refuses it. "12:1:1:0::"
        // reads as 12 shots, type 1, won, not restored.
        items.push_back(record(id, isBad ? "x:y" : "12:1:1:0::"));
    }
    return makeRemoteList(std::move(items));
}

// Runs both list models on hooks that only queue their requests. Nothing is answered until a test
// takes a call from the queue and invokes its callback, so the state between request and answer
// can be checked too.
class ReviewListProxies : public ::testing::Test {
  protected:
    void SetUp() override {
        ReviewMyRecordProxy::Env e;
        e.getMyRecordVos = [this](uint32_t s, uint32_t l, auto r, auto f) {
            calls.push_back({"page", s, l, r, f});
        };
        e.countMyRecordVos = [this](auto r) { calls.push_back({"count", 0, 0, r, nullptr}); };
        // The real summary reader is plugged in for both models, so a summary counts as bad here
        // by the same rules that the ReviewSummary test checks.
        e.genMyDataDetail = &ReviewMyRecordProxy::readSummaryNumbers;
        // The id is read through the fixture at each call, so assigning userId is all a test needs
        // to do to change the account.
        e.selfUserId = [this] { return userId; };
        e.nowMs = [] { return 1.75e12; };
        e.logError = [this](const std::string& l) { errors.push_back(l); };
        records = std::make_shared<ReviewMyRecordProxy>(e);
        ReviewMySharedProxy::Env s;
        s.getMySharedVos = [this](uint32_t st, uint32_t l, auto r, auto f) {
            calls.push_back({"sharedPage", st, l, r, f});
        };
        s.countMyShared = [this](auto r) { calls.push_back({"sharedCount", 0, 0, r, nullptr}); };
        s.genMyDataDetail = &ReviewMyRecordProxy::readSummaryNumbers;
        s.selfUserId = [this] { return userId; };
        s.nowMs = [] { return 1.75e12; };
        s.logError = [this](const std::string& l) { errors.push_back(l); };
        shareds = std::make_shared<ReviewMySharedProxy>(s);
        // The models and the recorder meet through the facade singleton: what a model announces
        // reaches heard only while both are registered there.
        F::getInstance().registerProxy(records);
        F::getInstance().registerProxy(shareds);
        F::getInstance().registerMediator(std::make_shared<Recorder>(heard));
    }
    // The facade outlives the fixture, so it is emptied after each test. Otherwise the next test
    // would find old models, and the recorder would keep a reference to a destroyed vector.
    void TearDown() override { F::getInstance().clear(); }

    // Hands out the oldest unanswered request. A page request and the count that follows it must
    // therefore be taken in that order, and a request the test means to ignore must still be taken
    // to reach the next one.
    Call take() {
        EXPECT_FALSE(calls.empty());
        if (calls.empty()) return {};
        Call c = calls.front();
        calls.pop_front();
        return c;
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.method);
        return out;
    }
    // Copies the ids out at once, because getMyRecords returns one list object that the next call
    // fills anew.
    std::vector<uint32_t> shownIds(uint32_t start, uint32_t limit) {
        std::vector<uint32_t> out;
        for (const auto& r : records->getMyRecords(start, limit)) out.push_back(r->id);
        return out;
    }
    std::string last() const { return heard.empty() ? "" : heard.back(); }

    std::string userId = "u1";
    std::deque<Call> calls;
    std::vector<std::string> heard, errors;
    std::shared_ptr<ReviewMyRecordProxy> records;
    std::shared_ptr<ReviewMySharedProxy> shareds;
};

// Follows a first visit: the page is requested before the count, each answer raises its own
// notification, and the total (9) may be larger than the number of entries held (7).
TEST_F(ReviewListProxies, TheFirstPageAsksForThePageThenTheCount) {
    records->startGetMyRecordTotalCount();
    EXPECT_TRUE(heard.empty());  // no total yet: the page request asks
    records->startGetMyRecords(0, 7);
    EXPECT_EQ(methods(), (std::vector<std::string>{"page", "count"}));
    EXPECT_TRUE(records->isRequesting());
    take().result(page(1, 7));
    EXPECT_EQ(last(), F::REVIEW_GET_MY_RECORDS_SUCCESS);
    take().result(RemoteValue(int32_t(9)));
    EXPECT_EQ(last(), F::REVIEW_GET_MY_RECORDS_COUNT_SUCCESS);
    EXPECT_EQ(records->myRecordTotalCount(), 9);
    EXPECT_EQ(records->myRecordHaveCount(), 7u);
    EXPECT_EQ(shownIds(0, 7), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(records->getMyRecordById(3)->totalShot, 12u);
    EXPECT_TRUE(records->getMyRecordById(3)->selfWin);
    // Every call returns the same list.
    EXPECT_EQ(&records->getMyRecords(0, 1), &records->getMyRecords(3, 2));
    // With the total known, asking for it again notifies at once from the stored value. Before the
    // first page the same call stayed silent.
    heard.clear();
    records->startGetMyRecordTotalCount();
    EXPECT_EQ(heard, std::vector<std::string>{F::REVIEW_GET_MY_RECORDS_COUNT_SUCCESS});
}

// A counted total of 0 equals the number of entries held, so the list is complete and the second
// request succeeds without going to the server. Without the count, an empty cache would not be
// proof of an empty list.
TEST_F(ReviewListProxies, AnEmptyListAnswersAtOnceOnceCounted) {
    records->startGetMyRecords(0, 7);
    take().result(makeRemoteList({}));
    take().result(RemoteValue(int32_t(0)));
    heard.clear();
    records->startGetMyRecords(0, 7);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(heard, std::vector<std::string>{F::REVIEW_GET_MY_RECORDS_SUCCESS});
    EXPECT_TRUE(records->getMyRecords(0, 7).empty());
}

// A refused entry must be taken off the server's total, or the list could never be complete. The
// bad entry arrives before the count here, so it has to be remembered: 10 counted less 1 refused
// gives 9.
TEST_F(ReviewListProxies, ABadSummaryIsLeftOutAndLowersTheTotalOnce) {
    records->startGetMyRecords(0, 7);
    take().result(page(1, 7, {4}));  // before the count
    take().result(RemoteValue(int32_t(10)));
    EXPECT_EQ(records->myRecordTotalCount(), 9);
    EXPECT_EQ(shownIds(0, 7), (std::vector<uint32_t>{1, 2, 3, 5, 6, 7}));
    // A later call sends the same bad record again, with the rest of the list.
    records->startGetMyRecords(6, 7);
    EXPECT_EQ(methods(), std::vector<std::string>{"page"});  // the total is known: no count
    // Ids 5, 6 and 7 are already held and id 4 is refused again, so only 8, 9 and 10 are new: 6 +
    // 3 = 9 held. The total stays 9 because a refused id is subtracted once, however often it is
    // sent.
    take().result(page(4, 10, {4}));
    EXPECT_EQ(records->myRecordTotalCount(), 9);
    EXPECT_EQ(records->myRecordHaveCount(), 9u);
    EXPECT_FALSE(errors.empty());
}

// Only one page request runs at a time, and a second one is dropped, not queued. The count is
// still asked again, since the total is unknown until the first count answer arrives.
TEST_F(ReviewListProxies, APageAskedWhileOneIsInFlightIsNotFetched) {
    records->startGetMyRecords(0, 7);
    records->startGetMyRecords(7, 7);
    EXPECT_EQ(methods(), (std::vector<std::string>{"page", "count", "count"}));
    take().result(page(1, 7));
    EXPECT_TRUE(shownIds(7, 7).empty());
    take().result(RemoteValue(int32_t(20)));
    take().result(RemoteValue(int32_t(25)));  // the first count is the total
    EXPECT_EQ(records->myRecordTotalCount(), 20);
}

// Compares the start of a page with the total while one of eight entries is still absent from the
// cache: start 9 is refused with no request, start 8 is still sent.
TEST_F(ReviewListProxies, PagesPastTheTotalAnswerNoMoreAndAFullCacheAnswersAtOnce) {
    records->startGetMyRecords(0, 7);
    take().result(page(1, 7));
    take().result(RemoteValue(int32_t(8)));
    heard.clear();
    records->startGetMyRecords(9, 7);  // past the total
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(heard, std::vector<std::string>{F::REVIEW_GET_MY_RECORDS_NO_MORE});
    records->startGetMyRecords(8, 7);  // start equal to the total: fetched
    EXPECT_EQ(methods(), std::vector<std::string>{"page"});
    take().result(page(8, 8));
    EXPECT_EQ(last(), F::REVIEW_GET_MY_RECORDS_SUCCESS);
    heard.clear();
    // Once 8 of 8 entries are held, even start 99 succeeds. The check for a complete cache
    // therefore comes before the check for a start past the total, which would have answered that
    // there is no more.
    for (uint32_t start : {0u, 7u, 14u, 99u}) records->startGetMyRecords(start, 7);
    EXPECT_TRUE(calls.empty());  // every entry is cached
    EXPECT_EQ(heard, std::vector<std::string>(4, F::REVIEW_GET_MY_RECORDS_SUCCESS));
}

// A fault, a null answer and a value that is not a list end the same way: a fail notification,
// nothing cached, and the request flag released. If the flag stayed set, later page requests would
// be dropped as though one were still in flight.
TEST_F(ReviewListProxies, AFailedOrEmptyAnswerIsAFailAndTheNextRequestTriesAgain) {
    records->startGetMyRecords(0, 7);
    take().fault(RemotingFaultValue{});
    take();  // the count, never answered
    EXPECT_EQ(last(), F::REVIEW_GET_MY_RECORDS_FAIL);
    EXPECT_FALSE(records->isRequesting());
    records->startGetMyRecords(0, 7);
    take().result(RemoteValue());  // no list
    EXPECT_EQ(last(), F::REVIEW_GET_MY_RECORDS_FAIL);
    // Takes the second attempt's count out of the queue, so that the next call taken is the third
    // attempt's page.
    take();
    records->startGetMyRecords(0, 7);
    take().result(RemoteValue(std::string("not a list")));
    EXPECT_EQ(last(), F::REVIEW_GET_MY_RECORDS_FAIL);
    take().result(RemoteValue(int32_t(-3)));  // a negative count is ignored
    // -1 means the total is not known yet, so a refused count leaves the model ready to ask again.
    EXPECT_EQ(records->myRecordTotalCount(), -1);
    EXPECT_EQ(records->myRecordHaveCount(), 0u);
}

// One wrong entry does not spoil the page. The string and the shared review are each left out with
// a log line of their own, which gives the two errors, and the record before them is kept.
TEST_F(ReviewListProxies, AnEntryOfAnotherTypeIsLeftOutAndLogged) {
    records->startGetMyRecords(0, 7);
    take().result(makeRemoteList(
        {record(1, "3:1:0:0::"), RemoteValue(std::string("junk")), shared(2, "3:1:0:0::", 1)}));
    EXPECT_EQ(shownIds(0, 7), std::vector<uint32_t>{1});
    EXPECT_EQ(errors.size(), 2u);
}

// A game just recorded is held under its hash until the server names its id, and only then joins
// the list. A summary that does not read is refused at the first step, so the id given later for
// that hash finds nothing to attach to.
TEST_F(ReviewListProxies, AGameRecordedBeforeTheListWasReadBecomesTheFirstRow) {
    records->addNewReview("hash1", "o9", "Nine", "http://pic", "31:1:1:0:12#0#2#2:4#6#1#3#3");
    records->addNewReview("hashBad", "o9", "Nine", "http://pic", "");  // does not read: not kept
    EXPECT_EQ(records->myRecordHaveCount(), 0u);
    records->setNewReviewId("hash1", 50);
    records->setNewReviewId("hashBad", 51);
    // The first call used up the provisional entry, so repeating it adds no second row.
    records->setNewReviewId("hash1", 50);  // the id twice
    EXPECT_EQ(records->myRecordHaveCount(), 1u);
    auto mine = records->getMyRecordById(50);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->status, 1);
    EXPECT_EQ(mine->oppoUsername, "Nine");
    EXPECT_EQ(mine->totalShot, 31u);
    EXPECT_DOUBLE_EQ(mine->createdAt.value_or(0), 1.75e12);
    records->startGetMyRecords(0, 7);
    // The server's page already holds the new game, and so does its count of 2. The total is
    // therefore left as counted and not raised for the provisional entry, which was added while no
    // total was known.
    take().result(makeRemoteList({record(50, "31:1:1:0::"), record(49, "8:1:0:0::")}));
    take().result(RemoteValue(int32_t(2)));
    EXPECT_EQ(shownIds(0, 7), (std::vector<uint32_t>{50, 49}));
    EXPECT_EQ(records->getMyRecordById(50), mine);  // the server's copy is a duplicate
    EXPECT_EQ(records->myRecordTotalCount(), 2);
}

// With the total already counted, the server's number cannot include the new game, so the model
// raises it itself from 3 to 4. The entry goes behind those already held.
TEST_F(ReviewListProxies, AGameRecordedAfterTheCountAddsOne) {
    records->startGetMyRecords(0, 7);
    take().result(page(1, 3));
    take().result(RemoteValue(int32_t(3)));
    records->addNewReview("h", "o", "O", "", "5:1:0:0::");
    records->setNewReviewId("h", 4);
    EXPECT_EQ(records->myRecordTotalCount(), 4);
    EXPECT_EQ(shownIds(0, 7), (std::vector<uint32_t>{1, 2, 3, 4}));
    // Its id already came in a page: nothing more.
    records->addNewReview("h2", "o", "O", "", "5:1:0:0::");
    records->setNewReviewId("h2", 2);
    EXPECT_EQ(records->myRecordTotalCount(), 4);
}

// Whole reviews are cached apart from the list entries. The latest one stored under an id wins, a
// null pointer is ignored, and an unknown id gives null.
TEST_F(ReviewListProxies, WholeReviewsAreKeptByIdAndReplaced) {
    auto a = std::make_shared<GameReviewFullVo>();
    a->id = 7;
    auto b = std::make_shared<GameReviewFullVo>();
    b->id = 7;
    records->addFullVo(a);
    EXPECT_EQ(records->getFullVo(7), a);
    records->addFullVo(b);
    records->addFullVo(nullptr);
    EXPECT_EQ(records->getFullVo(7), b);
    EXPECT_EQ(records->getFullVo(8), nullptr);
}

TEST_F(ReviewListProxies, AChangeOfAccountForgetsBothListsAndTheWholeReviews) {
    records->startGetMyRecords(0, 7);
    take().result(page(1, 3));
    take().result(RemoteValue(int32_t(10)));
    shareds->startGetMyShareds(0, 7);
    take().result(makeRemoteList({shared(9, "4:2:0:0:1:2#3#1#1#1", 3)}));
    take().result(RemoteValue(int32_t(1)));
    auto full = std::make_shared<GameReviewFullVo>();
    full->id = 2;
    records->addFullVo(full);
    records->startGetMyRecords(3, 7);  // in flight when the account changes
    Call stale = take();

    // No model is told about the change. Each compares the account when it is next used and then
    // drops its total, its entries, its whole reviews and the mark of a running request.
    userId = "u2";
    EXPECT_EQ(records->myRecordTotalCount(), -1);
    EXPECT_EQ(records->myRecordHaveCount(), 0u);
    EXPECT_EQ(records->getMyRecordById(1), nullptr);
    EXPECT_EQ(records->getFullVo(2), nullptr);
    EXPECT_EQ(shareds->mySharedTotalCount(), -1);
    EXPECT_EQ(shareds->getMySharedById(9), nullptr);
    EXPECT_FALSE(records->isRequesting());
    stale.result(page(4, 6));  // the old account's answer is dropped
    EXPECT_EQ(records->myRecordHaveCount(), 0u);
    // The same account again (a log-in repeated) keeps what it read.
    records->startGetMyRecords(0, 7);
    take().result(page(20, 21));
    EXPECT_EQ(records->myRecordHaveCount(), 2u);
}

// Repeats the main rules on the shared list. The entry with an empty summary is refused, so the
// count of 2 becomes a total of 1.
TEST_F(ReviewListProxies, TheSharedListWorksAsItsTwin) {
    shareds->startGetMyShareds(0, 7);
    EXPECT_EQ(methods(), (std::vector<std::string>{"sharedPage", "sharedCount"}));
    take().result(makeRemoteList({shared(9, "4:2:0:0:1:2#3#1#1#1", 3), shared(8, "", 0)}));
    take().result(RemoteValue(int32_t(2)));
    EXPECT_EQ(shareds->mySharedTotalCount(), 1);
    EXPECT_EQ(shareds->mySharedHaveCount(), 1u);
    EXPECT_EQ(shareds->getMySharedById(9)->socialWatchCount, 3u);
    EXPECT_EQ(shareds->getMySharedById(9)->recordType, 2u);
    ASSERT_EQ(shareds->getMyShareds(0, 7).size(), 1u);
    EXPECT_EQ(heard, (std::vector<std::string>{F::REVIEW_GET_MY_SHARED_SUCCESS,
                                               F::REVIEW_GET_MY_SHARED_COUNT_SUCCESS}));
    // A review just shared: new adds one, a known one changes nothing.
    auto mineNew = std::make_shared<GameReviewMySharedVo>();
    mineNew->id = 12;
    // This entry has no summary text and is accepted all the same. For the known id 9 the stored
    // object stays, and the new one is not put in its place.
    shareds->addNewVo(mineNew);
    EXPECT_EQ(shareds->mySharedTotalCount(), 2);
    auto again = std::make_shared<GameReviewMySharedVo>();
    again->id = 9;
    shareds->addNewVo(again);
    EXPECT_EQ(shareds->mySharedTotalCount(), 2);
    EXPECT_NE(shareds->getMySharedById(9), again);
    // The provisional twin.
    shareds->addNewShared("hs", "o", "O", "", "6:1:1:0::");
    shareds->setNewSharedId("hs", 13);
    // The provisional entry takes status 2, as shared reviews from the server have here, where a
    // provisional record took 1.
    EXPECT_EQ(shareds->getMySharedById(13)->status, 2);
    EXPECT_EQ(shareds->mySharedTotalCount(), 3);
}

// The five settings have built-in defaults, which the local file overrides, and then the text of
// the log-in answer overrides those. Only the log hook is set, as the others are not needed for
// this.
TEST(ReviewSettings, FromTheFileAndTheLogInAnswer) {
    ReviewMyRecordProxy::Env e;
    e.logError = [](const std::string&) {};
    ReviewMyRecordProxy p(e);
    auto five = [&p] {
        return std::vector<int32_t>{p.cfgAwardWatchCount(), p.cfgAwardType(), p.cfgAwardVal(),
                                    p.cfgAwardLimit(), p.cfgMaxKeep()};
    };
    EXPECT_EQ(five(), (std::vector<int32_t>{10, 1, 5, 10, 30}));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<gameReviewConfig watchedAwardCount=\"10\" watchedAwardType=\"1\" watchedAwardVal=\"10\" "
        "watchedAwardLimit=\"10\" maxKeepRecordCount=\"30\"/>"));
    p.setConfigFromLocalXml(doc.first_child());
    EXPECT_EQ(five(), (std::vector<int32_t>{10, 1, 10, 10, 30}));
    pugi::xml_document partial;
    ASSERT_TRUE(partial.load_string("<gameReviewConfig watchedAwardCount=\"4\"/>"));
    p.setConfigFromLocalXml(partial.first_child());
    EXPECT_EQ(five(), (std::vector<int32_t>{4, 0, 0, 0, 0}));  // a missing attribute reads 0
    p.setConfigFromLocalXml(pugi::xml_node());                 // no element: unchanged
    EXPECT_EQ(five(), (std::vector<int32_t>{4, 0, 0, 0, 0}));

    struct Case {
        const char* text;
        std::vector<int32_t> after;
    };
    // The rows run on one model, so each starts from what the row before left. Fewer than five
    // parts change nothing, which covers the empty text and ",,," (four empty parts). A sixth part
    // is ignored, and a part that is no number reads as 0.
    for (const Case& c : std::vector<Case>{{"1,2,3,4", {4, 0, 0, 0, 0}},
                                           {"", {4, 0, 0, 0, 0}},
                                           {"5,2,20,8,40,99", {5, 2, 20, 8, 40}},
                                           {"6,x,7,8,9", {6, 0, 7, 8, 9}},
                                           {",,,", {6, 0, 7, 8, 9}}}) {
        p.setConfigFromOnline(c.text);
        EXPECT_EQ(five(), c.after) << c.text;
    }
}

// The summary is split at colons, and its first four fields are shots, type, win and restored:
// "4:2:0:1:..." gives 4 shots, type 2, lost, restored. Too few fields or a first field that is no
// number make the reader return false.
TEST(ReviewSummary, TheNumbersOfASummaryText) {
    struct Case {
        const char* specText;
        bool ok;
        uint32_t shots, type;
        bool win, restored;
    };
    for (const Case& c : std::vector<Case>{{"31:1:1:0:12#0#2#2:4#6#1#3#3", true, 31, 1, true, false},
                                           {"23:1:0:0::", true, 23, 1, false, false},
                                           {"4:2:0:1:1:2#3#1#1#1", true, 4, 2, false, true},
                                           {"", false, 0, 0, false, false},
                                           {"12:1", false, 0, 0, false, false},
                                           {"a:1:1:0::", false, 0, 0, false, false}}) {
        GameReviewMyRecordVo v;
        v.specDatas = c.specText;
        EXPECT_EQ(ReviewMyRecordProxy::readSummaryNumbers(v), c.ok) << c.specText;
        // After a refusal only the return value counts, so the fields of the record are not
        // compared.
        if (!c.ok) continue;
        EXPECT_EQ(v.totalShot, c.shots) << c.specText;
        EXPECT_EQ(v.recordType, c.type) << c.specText;
        EXPECT_EQ(v.selfWin, c.win) << c.specText;
        EXPECT_EQ(v.fromSO, c.restored) << c.specText;
    }
}

}  // namespace
