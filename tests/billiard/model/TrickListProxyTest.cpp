// The trick list model: paged server lists with their totals, my tricks, the player's trick state,
// the played tricks and the new in-game trick ids, against scripted lobby answers.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/TrickListProxy.h"
#include "platform/mvc/Mediator.h"

using namespace billiard;
using F = VarevedGameFacade;
using TL = TrickListProxy;

namespace {

// Returns the whole language file as one string. A file that can't be opened gives an empty string
// rather than an error, so a wrong source directory shows up later, in what is built from the
// text.
std::string readLang(const std::string& lang) {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + lang + ".xml");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The body stays a std::any, so a test must cast it to the exact type that was sent: int32_t and
// TrickListVo are the two used below, and any other type makes std::any_cast throw.
struct Heard {
    std::string name;
    std::any body;
};

// Writes what it hears into a vector owned by the fixture. It holds a reference, so the facade
// must let go of it before the fixture's members are destroyed, which TearDown sees to.
class Recorder : public platform::mvc::Mediator {
  public:
    explicit Recorder(std::vector<Heard>& out) : platform::mvc::Mediator("TrickRecorder"), _out(out) {}
    // Checks that something was not sent rest on this list: a notification has to be named here
    // before count() or last() can say anything about it.
    std::vector<std::string> listNotificationInterests() const override {
        return {F::TRICK_GET_LIST_SUCCESS,
                F::TRICK_GET_LIST_FAULT,
                F::TRICK_GET_RANK_COUNT_SUCCESS,
                F::TRICK_GET_MY_LIST_SUCCESS,
                F::TRICK_GET_MY_LIST_FAULT,
                F::TRICK_GET_PLAYED_TRICK_SUCCESS,
                F::TRICK_GET_PLAYED_TRICK_FAIL,
                F::LOBBY_UPDATE_TRICK_ROOM_INFO,
                F::MOBILE_LOGIN};
    }
    void handleNotification(const platform::mvc::Notification& n) override {
        _out.push_back({n.name(), n.body()});
    }

  private:
    std::vector<Heard>& _out;
};

// One request the proxy made, kept with its two callbacks. Nothing is answered until a test runs
// result or fault, which lets a test hold an answer back, reorder answers or change the account in
// between.
struct Call {
    std::string method;
    int32_t type = 0, start = 0, count = 0;
    bool flag = false;
    std::vector<std::string> ids;
    TL::ResultFn result;
    TL::FaultFn fault;
};

// The fake column list: a list of trick ids (a negative one names a gone trick); records carry the id
// and the state 0, or the state given as id / 1000 for ids of 1000 and above.
RemoteValue idsAnswer(const std::vector<int32_t>& ids) {
    std::vector<RemoteValue> items;
    for (int32_t id : ids) items.emplace_back(id);
    return makeRemoteList(std::move(items));
}
// Builds the answer for list positions from (inclusive) to to (exclusive). Ids are the position
// plus one, so range(12, 15) holds the ids 13, 14 and 15, and a record put at the wrong position
// is visible by its id.
RemoteValue range(int32_t from, int32_t to) {
    std::vector<int32_t> ids;
    for (int32_t i = from; i < to; ++i) ids.push_back(i + 1);
    return idsAnswer(ids);
}

// Runs a real proxy on a scripted Env. The lambdas queue server requests in calls and totalsCalls,
// the clock, login, user and friends are plain members a test can change at any moment, and the
// Recorder keeps the notifications. A test asks the proxy for something, takes the queued call,
// answers it, then looks at what was heard.
class TrickListProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CC::setLANG("en");
        LangCfgLoader::initLangCfg(readLang("en"));
        // Error lines from ModelLog and from env.logError end up in the same vector, so
        // errors.empty() covers both ways of reporting.
        ModelLog::setSink([this](ModelLog::Level l, const std::string& line) {
            if (l == ModelLog::Level::Error) errors.push_back(line);
        });
        TL::Env env;
        env.getRankListByType = [this](int32_t t, bool flag, int32_t s, int32_t n, auto r, auto f) {
            calls.push_back({"list", t, s, n, flag, {}, r, f});
        };
        env.getFriendsTricks = [this](const std::vector<std::string>& ids, auto r, auto f) {
            calls.push_back({"friends", -1, 0, 0, false, ids, r, f});
        };
        env.getUnReviewTrickList = [this](auto r, auto f) {
            calls.push_back({"unreviewed", 0, 0, 0, false, {}, r, f});
        };
        // Totals have their own queue. They are requested alongside a list fetch, and in the
        // shared queue they would upset the order take() relies on and every check that no further
        // call was made.
        env.getTrickRankCount = [this](auto r, auto f) {
            totalsCalls.push_back({"totals", 0, 0, 0, false, {}, r, f});
        };
        env.getMyTrickList1601 = [this](auto r, auto f) {
            calls.push_back({"mine", 0, 0, 0, false, {}, r, f});
        };
        env.getMyTrickInfoStr1109 = [this](auto r, auto f) {
            calls.push_back({"state", 0, 0, 0, false, {}, r, f});
        };
        env.getPlayedTricks = [this](const std::vector<std::string>& ids, auto r, auto f) {
            calls.push_back({"played", 0, 0, 0, false, ids, r, f});
        };
        // Stands in for the record parser and keeps three outcomes apart: a value that is no array
        // gives nullopt, an empty array gives an empty list, and entries without a record are left
        // out of the result and reported through gone when the caller passes it.
        env.toRecords = [](const RemoteValue& v, std::vector<int32_t>* gone) -> std::optional<TL::Records> {
            if (v.type() != RemoteValue::Type::Array) return std::nullopt;
            TL::Records out;
            int32_t at = 0;
            for (const auto& item : remoteListItems(v)) {
                ++at;
                if (item.isNone()) {
                    // An entry without an id is reported as its negated 1-based place, so it can't
                    // be taken for a trick id. In {5, none, 6, 7} the second entry is reported as
                    // -2, while an entry of -4 is reported as the id 4.
                    if (gone) gone->push_back(-at);
                    continue;
                }
                if (item.isNumber() && item.toNumber() < 0) {
                    if (gone) gone->push_back(-static_cast<int32_t>(item.toNumber()));
                    continue;
                }
                auto r = std::make_shared<TrickServerInfoVo>();
                r->id = static_cast<int32_t>(item.toNumber());
                // Lets a test choose the state through the id: 8 gives 0, 1001 gives 1, 3000 gives
                // 3 and 101000 gives 101. The states repeat from id 1000000 on because of the
                // modulo.
                r->state = r->id >= 1000 ? r->id / 1000 % 1000 : 0;
                out.push_back(r);
            }
            return out;
        };
        env.toRecord = [](const RemoteValue& v) -> TrickServerInfoVoPtr {
            if (!v.isNumber()) return nullptr;
            auto r = std::make_shared<TrickServerInfoVo>();
            r->id = static_cast<int32_t>(v.toNumber());
            return r;
        };
        env.isLogin = [this] { return login; };
        env.isPcVer = [] { return false; };
        env.isTrickEditor = [this] { return editor; };
        env.userId = [this] { return userId; };
        // No value means the friend list has not been fetched yet, while an empty vector means the
        // player has no friends. FriendsList depends on the difference.
        env.buddyIds = [this] { return buddies; };
        env.syncBuddys = [this] { ++buddySyncs; };
        env.readStore = [this](const std::string& key) {
            // The key is looked up first because operator[] on the map would insert an entry for a
            // key that was merely read.
            return store.count(key) ? store[key] : RemoteValue();
        };
        env.writeStore = [this](const std::string& key, const RemoteValue& v) { store[key] = v; };
        // The clock stands still unless a test moves it, so a cache ages only where a test adds to
        // now.
        env.nowMs = [this] { return now; };
        // Delayed work is stored with its delay and not run. The test calls it by hand, so no test
        // has to wait.
        env.delay = [this](double ms, std::function<void()> fn) { delayed.push_back({ms, std::move(fn)}); };
        env.showTopTips = [this](const std::string& t) { tips.push_back(t); };
        env.logError = [this](const std::string& line) { errors.push_back(line); };
        proxy = std::make_shared<TL>(env);
        F::getInstance().registerProxy(proxy);
        F::getInstance().registerMediator(std::make_shared<Recorder>(heard));
    }
    // The facade is one shared instance, so the proxy and the Recorder would otherwise live on
    // into the next test with references into a destroyed fixture. The sink captures this as well
    // and is replaced for the same reason.
    void TearDown() override {
        F::getInstance().clear();
        ModelLog::setSink({});
    }

    // Hands out the oldest queued call and checks its kind. With nothing queued it records a
    // failure and returns an empty Call, since front() on an empty deque is undefined.
    Call take(const std::string& method) {
        EXPECT_FALSE(calls.empty()) << "expected a call " << method;
        if (calls.empty()) return {};
        Call c = calls.front();
        // The call is copied and removed before the caller runs its callback, because an answer
        // can make the proxy queue the next request at once, and that one must then be at the
        // front.
        calls.pop_front();
        EXPECT_EQ(c.method, method);
        return c;
    }
    // The index in totals is the list type: {3, 7, 15, 4} gives list 2 a total of 15. It answers
    // the oldest totals request and fails the test when there is none.
    void answerTotals(std::vector<int32_t> totals) {
        ASSERT_FALSE(totalsCalls.empty());
        std::vector<RemoteValue> items;
        for (int32_t n : totals) items.emplace_back(n);
        auto c = totalsCalls.front();
        totalsCalls.pop_front();
        c.result(makeRemoteList(std::move(items)));
    }
    // Searches from the newest notification back. No value means none of that name was sent, which
    // differs from a page that was sent with datas unset, so tests look at the outer optional and
    // at datas separately.
    std::optional<TrickListVo> last(const char* name) {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->name == name) return std::any_cast<TrickListVo>(it->body);
        return std::nullopt;
    }
    int count(const char* name) const {
        return int(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.name == name; }));
    }
    // Unset datas and an empty list both come out as an empty vector, so a test that cares which
    // one it got must look at has_value() itself.
    static std::vector<int32_t> ids(const std::optional<std::vector<TrickServerInfoVoPtr>>& datas) {
        std::vector<int32_t> out;
        if (datas)
            for (const auto& r : *datas) out.push_back(r->id);
        return out;
    }
    // Both ends are included, unlike range(): the records of range(12, 18) have the ids of seq(13,
    // 18).
    static std::vector<int32_t> seq(int32_t from, int32_t to) {
        std::vector<int32_t> out;
        for (int32_t i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
    // The state read from a text, its call answered.
    void readState(const std::string& text) {
        // Works while the state is still unread and no other call is queued. Once the state is
        // known the proxy makes no request, and take() would fail.
        proxy->showMyTrickRoomInfo();
        take("state").result(RemoteValue(text));
    }

    std::shared_ptr<TL> proxy;
    std::deque<Call> calls, totalsCalls;
    std::vector<Heard> heard;
    std::vector<std::string> errors, tips;
    std::map<std::string, RemoteValue> store;
    std::vector<std::pair<double, std::function<void()>>> delayed;
    // Starts without a value, as a friend list not fetched yet.
    std::optional<std::vector<std::string>> buddies;
    int buddySyncs = 0;
    bool login = true, editor = false;
    std::string userId = "u1";
    double now = 5000;
};

}  // namespace

// Room names that match no list, the empty one included, fall back to list 0, so 200999 and 100101
// both give 0. An unknown list type has no title: 42 gives an empty string and logs an error.
TEST_F(TrickListProxyTest, RoomTypesListTypesAndTitles) {
    const std::pair<const char*, int32_t> rooms[] = {{"209801", -1}, {"200701", 0}, {"200101", 1},
                                                     {"200201", 2},  {"200301", 3}, {"200999", 0},
                                                     {"", 0},        {"100101", 0}};
    for (auto [room, type] : rooms) EXPECT_EQ(TL::getRankTypeByRoomName(room), type) << room;
    EXPECT_EQ(TL::getTrickTypeNameByRankType(-1), S::tsRankName99());
    EXPECT_EQ(TL::getTrickTypeNameByRankType(0), S::tsRankName0());
    EXPECT_EQ(TL::getTrickTypeNameByRankType(3), S::tsRankName3());
    EXPECT_EQ(TL::getTrickTypeNameByRankType(42), "");
    EXPECT_FALSE(errors.empty());
    for (int32_t t : {-1, 0, 1, 2}) EXPECT_TRUE(TL::rankTypeFlag(t)) << t;
    EXPECT_FALSE(TL::rankTypeFlag(3));
}

// The codes come out in the order st, sio, pio, ynm whatever the order of the keys, so
// {"ynm":1,"st":3,"pio":1} gives st3, pio, ynm. An st of 1 adds no code, and neither does a number
// written as a string. Text that is not a JSON object gives no value, which is kept apart from an
// object without extra rules.
TEST_F(TrickListProxyTest, ExtraRulesInTheirOrder) {
    using V = std::vector<std::string>;
    const std::pair<const char*, std::optional<V>> cases[] = {
        {R"({"st":1,"sio":1})", V{"sio"}},
        {R"({"ynm":1,"st":3,"pio":1})", V{"st3", "pio", "ynm"}},
        {R"({"st":2,"sio":1,"pio":1,"ynm":1,"gb":2})", V{"st2", "sio", "pio", "ynm"}},
        {R"({"gb":1})", V{}},
        {R"({"lockGuideball":true})", V{}},
        {R"({"sio":0,"pio":"1","st":"3"})", V{}},
        {"{}", V{}},
        {"not json", std::nullopt},
        {"[1,2]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, codes] : cases) EXPECT_EQ(TL::getExtraRulesOfText(text), codes) << text;
}

// A list with no cache is fetched from position 0 even when a later page is asked for, since the
// cache has to be one unbroken run from the start. Positions 12 to 17 need 18 records, and the 24
// requested, two batches of 12, cover them.
TEST_F(TrickListProxyTest, StaleListRefetchesFromTheStartAndServesThePage) {
    proxy->getTrickListByRoomType(1, 12, 6);
    auto c = take("list");
    EXPECT_EQ(c.type, 1);
    EXPECT_TRUE(c.flag);
    EXPECT_EQ(c.start, 0);
    EXPECT_EQ(c.count, 24);
    ASSERT_EQ(totalsCalls.size(), 1u);  // the totals come with the first fetch
    // The page goes out although the totals are still unanswered, so serving a page does not wait
    // for them.
    c.result(range(0, 24));
    auto page = last(F::TRICK_GET_LIST_SUCCESS);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rankType, 1);
    EXPECT_EQ(page->start, 12);
    EXPECT_EQ(page->limit, 6);
    EXPECT_EQ(ids(page->datas), seq(13, 18));  // records 12 to 17
    // List 3 sends its flag false.
    proxy->getTrickListByRoomType(3, 0, 6);
    auto c3 = take("list");
    EXPECT_FALSE(c3.flag);
    EXPECT_EQ(c3.count, 12);
}

// With 12 records cached and a total of 15, the page at 6 comes from the cache and the page at 12
// needs a fetch. That fetch starts at the cached count and asks for a full batch of 12 although 3
// records are left, and the answer is appended, so position 12 holds id 13.
TEST_F(TrickListProxyTest, FreshListFetchesTheRestFromItsCachedCount) {
    proxy->getTrickListByRoomType(2, 0, 6);
    take("list").result(range(0, 12));
    answerTotals({3, 7, 15, 4});
    EXPECT_EQ(proxy->getMaxLenByType(2), 15);
    EXPECT_EQ(count(F::TRICK_GET_RANK_COUNT_SUCCESS), 1);

    proxy->getTrickListByRoomType(2, 6, 6);  // cached: no call
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), seq(7, 12));

    proxy->getTrickListByRoomType(2, 12, 6);
    auto c = take("list");
    EXPECT_EQ(c.start, 12);
    EXPECT_EQ(c.count, 12);
    c.result(range(12, 15));
    auto page = last(F::TRICK_GET_LIST_SUCCESS);
    EXPECT_EQ(page->start, 12);
    EXPECT_EQ(ids(page->datas), seq(13, 15));
}

// A room list of 15 walked page by page as the list dialog asks: the first fetch takes twelve, the
// totals answer after it, and the third page needs the rest from the server.
TEST_F(TrickListProxyTest, TheThirdPageArrivesWhenTheTotalsAnswerAfterTheFirstPage) {
    proxy->getTrickListByRoomType(1, 0, 6);
    // A repeated request must not queue a second fetch: two answers for the same positions would
    // otherwise both have to be placed in the cache.
    proxy->getTrickListByRoomType(1, 0, 6);  // asked again (log-in) while the first is out
    auto first = take("list");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(first.count, 12);
    first.result(range(0, 12));
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), seq(1, 6));
    EXPECT_EQ(proxy->getMaxLenByType(1), 12);  // the cache until the totals are in
    answerTotals({1, 15, 2, 1});
    EXPECT_EQ(proxy->getMaxLenByType(1), 15);

    proxy->getTrickListByRoomType(1, 6, 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), seq(7, 12));
    // Counted before the request so that the check below can tell a page sent too early, without
    // the missing records, from the right one sent after the answer.
    const int served = count(F::TRICK_GET_LIST_SUCCESS);
    proxy->getTrickListByRoomType(1, 12, 6);
    auto rest = take("list");
    EXPECT_EQ(rest.start, 12);
    EXPECT_EQ(count(F::TRICK_GET_LIST_SUCCESS), served);  // nothing until the rest is in
    rest.result(range(12, 15));
    auto page = last(F::TRICK_GET_LIST_SUCCESS);
    EXPECT_EQ(page->rankType, 1);
    EXPECT_EQ(page->start, 12);
    EXPECT_EQ(page->limit, 6);
    EXPECT_EQ(ids(page->datas), seq(13, 15));
    // GoogleTest evaluates the streamed part when the check fails, so errors.front() is not
    // reached while the vector is empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Back and forth again: all from the cache.
    for (int32_t start : {6, 0, 12}) {
        proxy->getTrickListByRoomType(1, start, 6);
        EXPECT_EQ(last(F::TRICK_GET_LIST_SUCCESS)->start, start);
    }
    EXPECT_TRUE(calls.empty());
}

// The totals go (an editor opens a trick, a publication) while the room's cache stays: the
// pages past the cache must still come from the server, not end the list at the cache.
TEST_F(TrickListProxyTest, DroppedTotalsDoNotEndTheListAtItsCache) {
    proxy->getTrickListByRoomType(1, 0, 6);
    take("list").result(range(0, 12));
    answerTotals({1, 15, 2, 1});
    // Drops the totals and leaves list 1 cached. The known length falls from 15 back to the 12
    // cached records, and the proxy must not take that number for the end of the list.
    proxy->clearPrePublish();
    EXPECT_EQ(proxy->getMaxLenByType(1), 12);
    proxy->getTrickListByRoomType(1, 6, 6);  // inside the cache: served, no call
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), seq(7, 12));
    proxy->getTrickListByRoomType(1, 12, 6);
    auto rest = take("list");
    EXPECT_EQ(rest.start, 12);
    ASSERT_EQ(totalsCalls.size(), 1u);  // asked again with the fetch
    // The totals are answered before the records here, the reverse of the test above, so both
    // orders have to work.
    answerTotals({1, 15, 2, 1});
    rest.result(range(12, 15));
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), seq(13, 15));
    EXPECT_EQ(proxy->getMaxLenByType(1), 15);
    // A list whose server end was seen needs no totals to end: no call past it.
    proxy->clearPrePublish();
    // The cache now holds 15 records and the last answer brought just 3, so the end is known. A
    // page at 18 lies past it and is answered with datas unset, without a call and without totals.
    proxy->getTrickListByRoomType(1, 18, 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(last(F::TRICK_GET_LIST_SUCCESS)->datas.has_value());
}

// A length of -1 means nothing is known, which differs from a list known to be empty. The first
// fetch brings 4 records, fewer than its batch, which marks the end of the list, so the page at 6
// needs no request even before the totals arrive.
TEST_F(TrickListProxyTest, PagesBeyondTheListHaveNoData) {
    EXPECT_EQ(proxy->getMaxLenByType(1), -1);  // nothing known
    proxy->getTrickListByRoomType(1, 0, 6);
    take("list").result(range(0, 4));
    EXPECT_EQ(proxy->getMaxLenByType(1), 4);  // no totals yet: the cached count
    proxy->getTrickListByRoomType(1, 6, 6);
    EXPECT_TRUE(calls.empty());
    auto page = last(F::TRICK_GET_LIST_SUCCESS);
    EXPECT_EQ(page->start, 6);
    EXPECT_FALSE(page->datas.has_value());
    // An answer may be shorter than the number of lists. Here it has entries for lists 0 and 1 and
    // nothing for the others.
    answerTotals({0, 4});
    proxy->getTrickListByRoomType(1, 12, 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(last(F::TRICK_GET_LIST_SUCCESS)->datas.has_value());
}

TEST_F(TrickListProxyTest, AnAnswerForADroppedCacheIsFetchedAgainNotPlacedAtTheStart) {
    proxy->getTrickListByRoomType(1, 0, 6);
    take("list").result(range(0, 12));
    answerTotals({0, 40});
    proxy->getTrickListByRoomType(1, 12, 6);
    auto late = take("list");  // from 12, still on its way
    EXPECT_EQ(late.start, 12);
    // A list counts as stale when exactly the minimum interval has passed, so adding the constant
    // itself is enough.
    now += TL::DEFAULT_MIN_BETWEEN_MS;
    proxy->getTrickListByRoomType(1, 12, 6);  // stale: dropped, its fetch waits for the one in flight
    EXPECT_TRUE(calls.empty());
    late.result(range(12, 24));
    // Records 13..24 must not become positions 0..11: the answer is dropped and fetched again.
    EXPECT_EQ(proxy->cachedList(1), nullptr);
    // Running the late answer is what queued this fetch. It starts at 0 because the cache is gone,
    // and its 24 records reach the page at 12 that is still wanted.
    auto again = take("list");
    EXPECT_EQ(again.start, 0);
    EXPECT_EQ(again.count, 24);
    again.result(range(0, 24));
    auto page = last(F::TRICK_GET_LIST_SUCCESS);
    EXPECT_EQ(page->start, 12);
    EXPECT_EQ(ids(page->datas), seq(13, 18));
    ASSERT_NE(proxy->cachedList(1), nullptr);
    EXPECT_EQ(proxy->cachedList(1)->front()->id, 1);
}

// The answer for list 1 is cached but no page is sent for it, because list 2 is now the current
// request. Its arrival frees the single fetch slot and starts the fetch for list 2, so the player
// gets one page, the one last asked for.
TEST_F(TrickListProxyTest, OneFetchAtATimeServesTheCurrentRequest) {
    proxy->getTrickListByRoomType(1, 0, 6);
    auto first = take("list");
    proxy->getTrickListByRoomType(2, 0, 6);  // list 2 is stale too, but a fetch is out
    EXPECT_TRUE(calls.empty());
    first.result(range(0, 12));
    ASSERT_NE(proxy->cachedList(1), nullptr);
    EXPECT_EQ(proxy->cachedList(1)->size(), 12u);
    // List 2 is asked for now, not shown empty from a cache it never had.
    EXPECT_EQ(count(F::TRICK_GET_LIST_SUCCESS), 0);
    auto second = take("list");
    EXPECT_EQ(second.type, 2);
    EXPECT_EQ(second.start, 0);
    second.result(range(100, 103));
    auto page = last(F::TRICK_GET_LIST_SUCCESS);
    EXPECT_EQ(page->rankType, 2);
    EXPECT_EQ(ids(page->datas), seq(101, 103));
    EXPECT_EQ(count(F::TRICK_GET_LIST_SUCCESS), 1);
}

// Walks through the three states of the friend list. Not fetched yet, it triggers a friend sync
// and sends no page; empty, it shows a tip and sends a page with datas unset; filled, the ids go
// to the server, which returns the whole list without start or count. Of its 8 records the page at
// 6 therefore shows the last two.
TEST_F(TrickListProxyTest, FriendsList) {
    proxy->getTrickListByRoomType(-1, 0, 6);  // friend list not fetched yet
    EXPECT_EQ(buddySyncs, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(count(F::TRICK_GET_LIST_SUCCESS), 0);

    buddies = std::vector<std::string>{};
    // Moving the clock by the full interval makes the list stale, so the next request looks at the
    // friends again instead of relying on the earlier attempt.
    now += TL::DEFAULT_MIN_BETWEEN_MS;
    proxy->getTrickListByRoomType(-1, 0, 6);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], S::topTipsNotFriendsPlay());
    EXPECT_FALSE(last(F::TRICK_GET_LIST_SUCCESS)->datas.has_value());

    buddies = std::vector<std::string>{"f1", "f2"};
    now += TL::DEFAULT_MIN_BETWEEN_MS;
    proxy->getTrickListByRoomType(-1, 0, 6);
    auto c = take("friends");
    EXPECT_EQ(c.ids, (std::vector<std::string>{"f1", "f2"}));
    c.result(range(0, 8));
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), seq(1, 6));
    proxy->getTrickListByRoomType(-1, 6, 6);  // whole list: served from the cache
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), seq(7, 8));
}

// A failure with code -2 is swallowed, while -1 is announced with the list type as its body. Both
// must release the fetch slot, or the request that follows would wait for an answer that has
// already come.
TEST_F(TrickListProxyTest, FailuresAndLogIn) {
    proxy->getTrickListByRoomType(1, 0, 6);
    take("list").fault(RemotingFaultValue::ofCode(-2));
    EXPECT_EQ(count(F::TRICK_GET_LIST_FAULT), 0);
    proxy->getTrickListByRoomType(1, 0, 6);  // fresh without a cache: asked again
    take("list").fault(RemotingFaultValue::ofCode(-1));
    ASSERT_EQ(count(F::TRICK_GET_LIST_FAULT), 1);
    EXPECT_EQ(std::any_cast<int32_t>(heard.back().body), 1);
    // A garbled answer is an empty list, never a crash.
    proxy->getTrickListByRoomType(1, 0, 6);
    take("list").result(RemoteValue(std::string("garbage")));
    EXPECT_FALSE(last(F::TRICK_GET_LIST_SUCCESS)->datas.has_value());

    // Without a login both requests turn into a log-in notification each, and nothing reaches the
    // server.
    login = false;
    proxy->getTrickListByRoomType(2, 0, 6);
    proxy->getMyTrickList();
    EXPECT_EQ(count(F::MOBILE_LOGIN), 2);
    EXPECT_TRUE(calls.empty());
}

// For an editor, list 0 comes from the unreviewed request, which has no paging. Its length is the
// 3 records received, not the 2 given by the totals, and the entry without a record is skipped.
TEST_F(TrickListProxyTest, EditorsListZeroIsTheWholeUnreviewedList) {
    editor = true;
    proxy->getTrickListByRoomType(0, 0, 6);
    auto c = take("unreviewed");
    answerTotals({2, 10, 10, 10});
    c.result(makeRemoteList({RemoteValue(5), RemoteValue(), RemoteValue(6), RemoteValue(7)}));
    EXPECT_EQ(ids(last(F::TRICK_GET_LIST_SUCCESS)->datas), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(proxy->getMaxLenByType(0), 3);
    proxy->clearPrePublish();
    EXPECT_EQ(proxy->cachedList(0), nullptr);
    EXPECT_EQ(proxy->getMaxLenByType(1), -1);  // totals dropped too
    proxy->getTrickListByRoomType(0, 0, 6);
    // A code of -1 is announced for the ranking lists, as FailuresAndLogIn shows, but not for this
    // one.
    take("unreviewed").fault(RemotingFaultValue::ofCode(-1));
    EXPECT_EQ(count(F::TRICK_GET_LIST_FAULT), 0);  // silent
}

// Before the "&" stand pairs of count and state, so "3,0" puts 3 under the key "0". After it each
// played trick has five fields: the id first, the finished mark third and the rating fourth. Trick
// 17, with 1, 4 and 2 in its last three fields, is finished, rated 4 and has its review bought;
// trick 23 has zeros there and is none of these.
TEST_F(TrickListProxyTest, TrickStateText) {
    readState("3,0;2,1;1,2&17,1,1,4,2;23,3,0,0,0");
    ASSERT_EQ(count(F::LOBBY_UPDATE_TRICK_ROOM_INFO), 1);
    EXPECT_EQ(std::any_cast<int32_t>(heard.back().body), 3);
    EXPECT_EQ(proxy->myTrickInfoMap().at("0"), 3);
    EXPECT_EQ(proxy->playedIds(), (std::vector<int32_t>{17, 23}));
    EXPECT_TRUE(proxy->isTrickFinish(17));
    EXPECT_FALSE(proxy->isTrickFinish(23));
    EXPECT_EQ(proxy->getFinishTrickRate(17), 4);
    EXPECT_EQ(proxy->getFinishTrickRate(23), 0);
    EXPECT_TRUE(proxy->isTrickReviewBuyed(17));
    EXPECT_FALSE(proxy->isTrickReviewBuyed(23));
    EXPECT_EQ(proxy->getPlayedCount(), 2);
    // With the state already read, the notification is sent again from memory, so a caller gets
    // its update either way.
    proxy->showMyTrickRoomInfo();  // read once a run
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(count(F::LOBBY_UPDATE_TRICK_ROOM_INFO), 2);
}

// Each text replaces what the one before it left, so the cases don't add up. On a broken text
// reading stops but keeps what came before: after "x,1,1,1,1" trick 10 is not read and 9 stays. A
// fault in the first half means the played tricks are not reached, and an entry with three fields
// instead of five counts as broken.
TEST_F(TrickListProxyTest, TrickStateTextEdgesAndBrokenTexts) {
    struct Case {
        const char* text;
        std::vector<int32_t> played, finished;
        int32_t published;
        bool ok;
    };
    const Case cases[] = {
        {"", {}, {}, 0, true},
        {"2,1", {}, {}, 2, true},                                            // no "&": nothing played
        {"&5,0,0,3,0", {5}, {}, 0, true},                                    // no owned entries: counts 0
        {"1,1;4,1&5,0,0,3,0;6,0,1,0,2;5,0,1,2,2", {5, 6}, {6, 5}, 4, true},  // later count wins; doubles
        {"1,1&9,0,1,2,0;x,1,1,1,1;10,0,0,0,0", {9}, {9}, 1, false},          // read up to the fault
        {"a,b&9,0,1,2,0", {}, {}, 0, false},
        {"1,1&9,0,1", {}, {}, 1, false},
    };
    for (const auto& c : cases) {
        // Emptied for each case, because the last check of the loop expects an error exactly when
        // the text was refused.
        errors.clear();
        EXPECT_EQ(proxy->readTrickStateText(c.text), c.ok) << c.text;
        EXPECT_EQ(proxy->playedIds(), c.played) << c.text;
        for (int32_t id : c.finished) EXPECT_TRUE(proxy->isTrickFinish(id)) << c.text << " " << id;
        EXPECT_EQ(proxy->myTrickInfoMap().at("1"), c.published) << c.text;
        EXPECT_EQ(proxy->myTrickInfoMap().at("0"), 0) << c.text;
        EXPECT_EQ(errors.empty(), c.ok) << c.text;
    }
    // An id twice keeps its first rating and is bought when either entry says so.
    proxy->readTrickStateText("&5,0,0,3,0;6,0,1,0,0;5,0,1,2,2");
    EXPECT_EQ(proxy->getFinishTrickRate(5), 3);
    EXPECT_TRUE(proxy->isTrickReviewBuyed(5));
    EXPECT_TRUE(proxy->isTrickFinish(5));
}

// Neither an empty value, a number nor a failure may mark the state as read. That take() finds a
// new request after each one shows that the proxy asks again.
TEST_F(TrickListProxyTest, AnswersThatAreNoTextChangeNothing) {
    proxy->showMyTrickRoomInfo();
    take("state").result(RemoteValue());
    EXPECT_FALSE(proxy->isTrickStateRead());
    proxy->showMyTrickRoomInfo();
    take("state").result(RemoteValue(12));
    EXPECT_FALSE(proxy->isTrickStateRead());
    proxy->showMyTrickRoomInfo();
    take("state").fault(RemotingFaultValue::ofCode(-1));
    EXPECT_FALSE(proxy->isTrickStateRead());
    EXPECT_EQ(count(F::LOBBY_UPDATE_TRICK_ROOM_INFO), 0);
}

// Changes made before the state is read are dropped, not saved up: trick 3 is missing from the
// played list once the state has arrived. After that a new play goes to the front, a repeated one
// keeps its place, and a rating of 0 does not overwrite the 4 already there, while 5 does.
TEST_F(TrickListProxyTest, LocalChangesWaitForTheStateAndKeepItsRules) {
    proxy->addTrickPlayed(3);
    proxy->addTrickFinish(3, 1);
    proxy->addFinishTrickRate(3, 4);
    proxy->addTrickReviewBuyed(3);
    EXPECT_FALSE(proxy->isTrickPlayed(3));
    EXPECT_FALSE(proxy->isTrickFinish(3));
    EXPECT_EQ(proxy->getFinishTrickRate(3), 0);
    EXPECT_EQ(proxy->getPlayedCount(), 0);

    readState("&17,1,1,4,2;23,3,0,0,0");
    proxy->addTrickPlayed(23);  // already played: order kept
    EXPECT_EQ(proxy->playedIds(), (std::vector<int32_t>{17, 23}));
    proxy->addTrickPlayed(30);
    EXPECT_EQ(proxy->playedIds(), (std::vector<int32_t>{30, 17, 23}));
    proxy->addFinishTrickRate(17, 0);
    EXPECT_EQ(proxy->getFinishTrickRate(17), 4);
    proxy->addFinishTrickRate(17, 5);
    EXPECT_EQ(proxy->getFinishTrickRate(17), 5);
    proxy->addTrickFinish(23, 1);
    EXPECT_TRUE(proxy->isTrickFinish(23));
}

TEST_F(TrickListProxyTest, ReadingTheStateBeforePlayWaitsForIt) {
    int played = 0, failed = 0;
    proxy->ensureTrickState([&] { ++played; }, [&] { ++failed; });
    EXPECT_EQ(played, 0);
    take("state").fault(RemotingFaultValue::ofCode(-1));
    EXPECT_EQ(failed, 1);
    proxy->ensureTrickState([&] { ++played; }, [&] { ++failed; });
    take("state").result(RemoteValue(std::string("&7,0,1,0,0")));
    // The count is 1 and not 2, because the callback of the failed first attempt was discarded
    // with it and is not run by a later success.
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(proxy->isTrickFinish(7));
    // The failure callback may be left out.
    proxy->ensureTrickState([&] { ++played; });
    EXPECT_EQ(played, 2);  // at once
    EXPECT_TRUE(calls.empty());
}

// The played ids come from the state text, so the state is fetched first and the page request goes
// on by itself when it arrives. The records are then requested ten ids at a time, more than the
// page of five needs.
TEST_F(TrickListProxyTest, PlayedTricksTenIdsAtATime) {
    proxy->getPlayedTrickList(0, 5);  // the state first
    std::string text = "&";
    for (int i = 1; i <= 14; ++i) text += (i > 1 ? ";" : "") + std::to_string(i) + ",0,0,0,0";
    take("state").result(RemoteValue(text));
    auto c = take("played");
    EXPECT_EQ(c.ids, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // Trick 4 is gone.
    c.result(idsAnswer({1, 2, 3, -4, 5, 6, 7, 8, 9, 10}));
    auto page = last(F::TRICK_GET_PLAYED_TRICK_SUCCESS);
    EXPECT_EQ(page->rankType, 4);
    EXPECT_EQ(ids(page->datas), (std::vector<int32_t>{1, 2, 3, 5, 6}));
    EXPECT_EQ(proxy->getPlayedCount(), 13);
    EXPECT_FALSE(proxy->isTrickPlayed(4));
    EXPECT_EQ(count(F::TRICK_GET_RANK_COUNT_SUCCESS), 1);

    // Positions are counted without the gone trick: 0 to 8 hold 1, 2, 3 and 5 to 10, and 9 holds
    // 11. The page at 10 therefore starts with trick 12 and has three records, although trick 11
    // is the first one fetched.
    proxy->getPlayedTrickList(10, 5);
    auto more = take("played");
    EXPECT_EQ(more.ids, (std::vector<std::string>{"11", "12", "13", "14"}));
    more.result(idsAnswer({11, 12, 13, 14}));
    EXPECT_EQ(ids(last(F::TRICK_GET_PLAYED_TRICK_SUCCESS)->datas), (std::vector<int32_t>{12, 13, 14}));

    // A new play drops the records: the next page starts again.
    proxy->addTrickPlayed(99);
    proxy->getPlayedTrickList(0, 5);
    EXPECT_EQ(take("played").ids.front(), "99");
}

// The page still lacks records after an answer with no records and no gone tricks, but asking
// again would send the same ids without end. The proxy stops and sends an empty page with datas
// set.
TEST_F(TrickListProxyTest, PlayedRefetchWithoutProgressStopsAfterOne) {
    std::string text = "&";
    for (int i = 1; i <= 30; ++i) text += (i > 1 ? ";" : "") + std::to_string(i) + ",0,0,0,0";
    readState(text);
    proxy->getPlayedTrickList(0, 5);
    take("played").result(idsAnswer({}));  // nothing, nothing gone
    EXPECT_TRUE(calls.empty());
    auto page = last(F::TRICK_GET_PLAYED_TRICK_SUCCESS);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->datas.has_value());
    EXPECT_TRUE(page->datas->empty());

    // An answer that only names gone tricks is progress: asked on.
    proxy->getPlayedTrickList(0, 5);
    // The ten gone ids leave the played list, so the next request differs from the last and begins
    // with 11. That is why asking on comes to an end.
    take("played").result(idsAnswer({-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
    auto next = take("played");
    EXPECT_EQ(next.ids.front(), "11");
    next.fault(RemotingFaultValue::ofCode(-1));
    EXPECT_EQ(count(F::TRICK_GET_PLAYED_TRICK_FAIL), 1);
}

// An empty played list sends datas set and empty, whereas a ranking page past its end has datas
// unset. Code showing the pages must handle both.
TEST_F(TrickListProxyTest, NoPlayedTricksServesAnEmptyPage) {
    readState("1,0&");
    proxy->getPlayedTrickList(0, 5);
    EXPECT_TRUE(calls.empty());
    auto page = last(F::TRICK_GET_PLAYED_TRICK_SUCCESS);
    ASSERT_TRUE(page && page->datas);
    EXPECT_TRUE(page->datas->empty());
}

// States 0 and 100 go to the saved list and states 1, 2, 101 and 102 to the published one. So
// 100000 and 7 are saved, 3000 with state 3 is in neither, and 8 is kept out because its id was
// deleted before the answer came.
TEST_F(TrickListProxyTest, MyTricksByStateWithDeletedIdsKeptOut) {
    proxy->addDelTrickId(0);  // not a trick id
    proxy->addDelTrickId(8);
    proxy->getMyTrickList();
    // states from the fake: id / 1000 (0 below 1000); state 3 is no list's
    take("mine").result(idsAnswer({8, 2000, 100000, 1001, 101000, 102000, 3000, 7}));
    ASSERT_EQ(count(F::TRICK_GET_MY_LIST_SUCCESS), 1);
    EXPECT_EQ(ids(proxy->listSaved()), (std::vector<int32_t>{100000, 7}));
    EXPECT_EQ(ids(proxy->listPublished()), (std::vector<int32_t>{2000, 1001, 101000, 102000}));
    // A deletion also takes effect on a list that is already cached, without a new fetch.
    proxy->addDelTrickId(100000);
    EXPECT_EQ(ids(proxy->listSaved()), (std::vector<int32_t>{7}));

    proxy->getMyTrickList();  // cached: answered after 100 ms, no call
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_EQ(delayed[0].first, 100);
    delayed[0].second();
    EXPECT_EQ(count(F::TRICK_GET_MY_LIST_SUCCESS), 2);

    // Without this the next request would be answered from the cache and there would be no call to
    // fail.
    proxy->clearMyTrickList();
    proxy->getMyTrickList();
    take("mine").fault(RemotingFaultValue::ofCode(-2));
    EXPECT_EQ(count(F::TRICK_GET_MY_LIST_FAULT), 0);
    proxy->getMyTrickList();
    take("mine").fault(RemotingFaultValue::ofCode(-5));
    EXPECT_EQ(count(F::TRICK_GET_MY_LIST_FAULT), 1);
}

// An added id counts once however often it is added, and one removal clears it. Adding an id also
// drops the cached list of my tricks, so that the next request fetches one that can contain the
// new trick.
TEST_F(TrickListProxyTest, NewInGameTrickIdsCountOnce) {
    proxy->getMyTrickList();
    take("mine").result(idsAnswer({}));
    proxy->addNewInGameTrick(7);
    EXPECT_FALSE(proxy->listSaved().has_value());  // dropped for the next request
    proxy->addNewInGameTrick(7);
    proxy->addNewInGameTrick(9);
    EXPECT_EQ(proxy->newInGameTrickIds(), (std::vector<int32_t>{7, 9}));
    EXPECT_TRUE(proxy->isNewInGameTrick(7));
    EXPECT_TRUE(proxy->haveNewInGameTrick());
    proxy->delNewInGameTrick(7);  // one opening ends the badge
    EXPECT_FALSE(proxy->isNewInGameTrick(7));
    // Removing an id that is no longer there must leave the others alone.
    proxy->delNewInGameTrick(7);
    proxy->delNewInGameTrick(9);
    EXPECT_FALSE(proxy->haveNewInGameTrick());
}

// What is in the store may be of any type. A value that is no list reads as empty; from a list,
// whole positive numbers are kept once each, so 7, "x", -3, 2.5, 7, 8.0 gives 7 and 8. Each of
// these values logs an error.
TEST_F(TrickListProxyTest, CorruptStoredIdsAreReadSafely) {
    const std::pair<RemoteValue, std::vector<int32_t>> cases[] = {
        {RemoteValue(std::string("7,9")), {}},
        {RemoteValue(12), {}},
        {makeRemoteList({RemoteValue(7), RemoteValue(std::string("x")), RemoteValue(-3), RemoteValue(2.5),
                         RemoteValue(7), RemoteValue(8.0)}),
         {7, 8}},
    };
    for (const auto& [stored, want] : cases) {
        errors.clear();
        // Written past the proxy, so the proxy must read the store anew on each pass to see the
        // change.
        store[TL::STORE_KEY_NEW_IDS] = stored;
        EXPECT_EQ(proxy->newInGameTrickIds(), want) << remoteValueText(stored);
        EXPECT_FALSE(errors.empty());
    }
    // Adding to an unreadable value starts a new list holding just the added id.
    store[TL::STORE_KEY_NEW_IDS] = RemoteValue(std::string("junk"));
    proxy->addNewInGameTrick(5);
    EXPECT_EQ(proxy->newInGameTrickIds(), (std::vector<int32_t>{5}));
}

// The proxy is not told about the change. It compares the user id when it is next used and drops
// the trick state, the lists, the totals and my tricks together.
TEST_F(TrickListProxyTest, AnotherAccountStartsWithNothingOfTheLast) {
    readState("1,1&17,1,1,4,2");
    proxy->getTrickListByRoomType(1, 0, 6);
    take("list").result(range(0, 12));
    answerTotals({0, 12});
    proxy->getMyTrickList();
    take("mine").result(idsAnswer({1000}));
    proxy->getTrickListByRoomType(2, 0, 6);
    auto late = take("list");  // on its way when the account changes

    userId = "u2";
    EXPECT_FALSE(proxy->isTrickFinish(17));
    EXPECT_FALSE(proxy->isTrickStateRead());
    EXPECT_EQ(proxy->getPlayedCount(), 0);
    EXPECT_EQ(proxy->cachedList(1), nullptr);
    EXPECT_EQ(proxy->getMaxLenByType(1), -1);
    EXPECT_FALSE(proxy->listSaved().has_value());
    // Taken before the old account's answer is run, which must neither send a page nor fill the
    // cache of list 2.
    const int pages = count(F::TRICK_GET_LIST_SUCCESS);
    late.result(range(0, 12));  // the old account's answer
    EXPECT_EQ(count(F::TRICK_GET_LIST_SUCCESS), pages);
    EXPECT_EQ(proxy->cachedList(2), nullptr);
    // The new account fetches at once (no fetch left marked in flight).
    proxy->getTrickListByRoomType(1, 0, 6);
    EXPECT_EQ(take("list").start, 0);
    proxy->showMyTrickRoomInfo();
    take("state");
}

// A batch size of 0 is ignored and the default of 12 stays. A size of 20 changes how many records
// a fetch asks for, not the page, which still has its own limit of 6.
TEST_F(TrickListProxyTest, ReturnPointAndSettings) {
    EXPECT_FALSE(proxy->currPlayRoomType().has_value());
    proxy->setCurrPlayRoomType("200201");
    EXPECT_EQ(proxy->currPlayRoomType(), "200201");
    proxy->setPerPage(0);
    EXPECT_EQ(proxy->perPage(), 12);
    proxy->setPerPage(20);
    proxy->getTrickListByRoomType(1, 0, 6);
    EXPECT_EQ(take("list").count, 20);
    EXPECT_EQ(proxy->currRankStart(), 0);
}
