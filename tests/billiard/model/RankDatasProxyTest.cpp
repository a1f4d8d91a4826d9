// The leaderboard model: its naming and value rules, own places, paged tables and the friends'
// board, against scripted lobby answers.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/RankDatasProxy.h"
#include "platform/mvc/Mediator.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Reads the language file from the source tree. A missing file yields an empty text here and shows
// up later as empty names.
std::string readLang(const std::string& lang) {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + lang + ".xml");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Encodes the names and picture addresses of scripted rows. Three bytes form a 24-bit number that
// is cut into four 6-bit table indexes, and a shorter tail is padded with '='. For "A", 65 << 16
// gives the indexes 16 and 16, hence "QQ==".
std::string b64(const std::string& s) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for texts shorter than two
    // bytes.
    for (; i + 2 < s.size(); i += 3) {
        uint32_t n = uint8_t(s[i]) << 16 | uint8_t(s[i + 1]) << 8 | uint8_t(s[i + 2]);
        // The shift binds tighter than &, so this takes the 6-bit group at k, from the highest to
        // the lowest.
        for (int k = 3; k >= 0; --k) out += t[n >> (6 * k) & 63];
    }
    if (s.size() - i == 1) {
        uint32_t n = uint8_t(s[i]) << 16;
        out += t[n >> 18 & 63];
        out += t[n >> 12 & 63];
        out += "==";
    } else if (s.size() - i == 2) {
        // Two bytes fill 16 bits, so three characters and one '=' are needed: "AB" becomes "QUI=".
        uint32_t n = uint8_t(s[i]) << 16 | uint8_t(s[i + 1]) << 8;
        out += t[n >> 18 & 63];
        out += t[n >> 12 & 63];
        out += t[n >> 6 & 63];
        out += '=';
    }
    return out;
}

// One notification as received. The body keeps its original type, so a test must cast it to
// exactly the type the model sent.
struct Heard {
    std::string name;
    std::any body;
};

// Copies the model's notifications into the fixture's list. It holds that list by reference, so it
// has to be unregistered before the fixture goes away.
class Recorder : public platform::mvc::Mediator {
  public:
    explicit Recorder(std::vector<Heard>& out) : platform::mvc::Mediator("RankRecorder"), _out(out) {}
    // Nothing outside these five names is recorded, so the back of heard is the latest
    // notification among them.
    std::vector<std::string> listNotificationInterests() const override {
        return {F::RANK_GET_RANK_POSITION_FINISH, F::RANK_GET_RANK_POSITION_FAULT,
                F::RANK_GET_RANK_ON_LIST_FINISH, F::RANK_GET_RANK_ON_LIST_FAULT,
                F::RANK_GET_RANK_MY_RESULT_FINISH};
    }
    void handleNotification(const platform::mvc::Notification& n) override {
        _out.push_back({n.name(), n.body()});
    }

  private:
    std::vector<Heard>& _out;
};

// One call the model made, with the callbacks to answer it.
struct Call {
    std::string method;
    // These stay 0 for methods that do not carry them: a positions call has none, and a friends
    // call has just the full type.
    int32_t fullType = 0, start = 0, limit = 0;
    std::vector<std::string> ids;
    RankDatasProxy::ResultFn result;
    RankDatasProxy::FaultFn fault;
};

// Wraps row texts in the list form in which the lobby answers. An empty vector gives an empty
// list, which differs from a missing answer, RemoteValue().
RemoteValue texts(const std::vector<std::string>& rows) {
    std::vector<RemoteValue> items;
    for (const auto& r : rows) items.emplace_back(r);
    return makeRemoteList(std::move(items));
}

// Rows for places from..to of a board: value 1000 - place, user "u<place>".
std::vector<std::string> rows(int from, int to) {
    // A row reads value, user id, then details made of name, picture and exp joined by '#'. Place
    // 21 starts with "979,u21," and ends with "#210". Name and picture are base64, whose alphabet
    // contains neither ',' nor '#', so they cannot break the split.
    std::vector<std::string> out;
    for (int p = from; p <= to; ++p)
        out.push_back(std::to_string(1000 - p) + ",u" + std::to_string(p) + "," +
                      b64("Player " + std::to_string(p)) + "#" + b64("http://pics/" + std::to_string(p)) +
                      "#" + std::to_string(p * 10));
    return out;
}

// Connects a RankDatasProxy to scripted services. A request from the model lands in calls, the
// test takes it and answers through its callbacks, and the resulting notification arrives in
// heard. Nothing is answered by itself, so a test can also look at the model while a request is
// still out.
class RankDatasProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loaded for every test because one of them switches to Chinese, and the next would
        // otherwise start with its texts.
        CC::setLANG("en");
        LangCfgLoader::initLangCfg(readLang("en"));
        ModelLog::setSink([this](ModelLog::Level l, const std::string& line) {
            // Lines of other levels are dropped. Errors logged through Env land in the same list,
            // so a test need not know which route was used.
            if (l == ModelLog::Level::Error) errors.push_back(line);
        });
        RankDatasProxy::Env env;
        // The callbacks are stored and not called. Calling them here would answer inside the
        // request and hide how the model behaves while it is loading.
        env.getRankUserPositions = [this](auto r, auto f) {
            calls.push_back({"positions", 0, 0, 0, {}, r, f});
        };
        env.getRankStrsByType = [this](int32_t t, int32_t s, int32_t l, auto r, auto f) {
            calls.push_back({"rows", t, s, l, {}, r, f});
        };
        env.getBuddysRankDetail = [this](int32_t t, const std::vector<std::string>& ids, auto r, auto f) {
            calls.push_back({"friends", t, 0, 0, ids, r, f});
        };
        // Friends and player are looked up when the model asks. That is why self may be assigned
        // after the proxy is built, and buddys inside a test.
        env.buddys = [this] { return buddys; };
        env.self = [this] { return self; };
        env.logError = [this](const std::string& line) { errors.push_back(line); };
        proxy = std::make_shared<RankDatasProxy>(env);
        F::getInstance().registerProxy(proxy);
        F::getInstance().registerMediator(std::make_shared<Recorder>(heard));
        self = std::make_shared<UserInfoVo>();
        self->userId = "100900";
        self->username = "Me";
        self->imgUrl = "http://pics/me";
    }
    // The facade is shared by the whole process. Clearing it drops the proxy and the recorder, and
    // removing the sink matters as well, since that lambda refers to this fixture.
    void TearDown() override {
        F::getInstance().clear();
        ModelLog::setSink({});
    }

    // Takes the oldest unanswered call. Removing it lets a later check for an empty queue prove
    // that nothing new was asked.
    Call take() {
        EXPECT_FALSE(calls.empty());
        if (calls.empty()) return {};
        Call c = calls.front();
        calls.pop_front();
        return c;
    }
    // Searches from the newest entry backwards, because notifications of other kinds may have
    // followed the page.
    RankDatasProxy::Page lastPage() {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->name == F::RANK_GET_RANK_ON_LIST_FINISH)
                return std::any_cast<RankDatasProxy::Page>(it->body);
        ADD_FAILURE() << "no page answer";
        return {};
    }
    int count(const char* name) const {
        return int(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.name == name; }));
    }

    std::shared_ptr<RankDatasProxy> proxy;
    std::deque<Call> calls;
    std::vector<Heard> heard;
    std::vector<std::string> errors;
    // Unset until a test fills it; the friends' board is then requested with an empty id list.
    std::optional<std::vector<BuddyVo>> buddys;
    UserInfoVoPtr self;
};

// A full type is catalog * 100 + type, so 208 splits into catalog 2 and type 8. For 100 the
// remainder is 0 and for 7 the catalog is 0: such numbers come back unchanged as the type, with
// catalog -1.
TEST_F(RankDatasProxyTest, TypeAndCatalogOfFullTypes) {
    struct Case {
        int32_t full, type, catalog;
    } cases[] = {{101, 1, 1}, {208, 8, 2}, {306, 6, 3}, {100, 100, -1}, {7, 7, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(RankDatasProxy::getRankType(c.full), c.type) << c.full;
        EXPECT_EQ(RankDatasProxy::getRankCatalog(c.full), c.catalog) << c.full;
    }
}

// Type 7 is a time in seconds whose minutes are not folded into hours: 3725 is 62 * 60 + 5, so
// "62:05". Type 8 counts tenths of a percent and drops a zero tenth, so 523 gives "52.3%" and 520
// gives "52%". The other types here get thousands separators, also for negative values and for the
// largest unsigned 32-bit number.
TEST_F(RankDatasProxyTest, ValueTexts) {
    struct Case {
        int32_t type;
        int64_t value;
        const char* text;
    } cases[] = {{7, 3725, "62:05"},        {107, 59, "00:59"},
                 {307, 6000, "100:00"},     {8, 523, "52.3%"},
                 {208, 520, "52%"},         {8, 0, "0%"},
                 {2, 2500000, "2,500,000"}, {102, 999, "999"},
                 {4, 1000, "1,000"},        {6, 4294967295LL, "4,294,967,295"},
                 {1, -1234, "-1,234"}};
    for (const auto& c : cases) EXPECT_EQ(RankDatasProxy::getRankVal(c.type, c.value), c.text) << c.type;
}

TEST_F(RankDatasProxyTest, NamesUnitsAndCatalogNamesInBothLanguages) {
    EXPECT_EQ(RankDatasProxy::getRankName(102), S::rankName102());
    // A bare type is accepted too and gives the name of the all-time board, here 108.
    EXPECT_EQ(RankDatasProxy::getRankName(8), S::rankName108());
    EXPECT_EQ(RankDatasProxy::getRankCatalogName(101), S::rankAllTime());
    // Rules out that the comparison above passed merely because both texts were empty. The Chinese
    // half does the same.
    EXPECT_FALSE(S::rankAllTime().empty());
    EXPECT_EQ(RankDatasProxy::getRankCatalogName(204), S::rankWeek());
    EXPECT_EQ(RankDatasProxy::getRankCatalogName(304), S::rankMonth());
    EXPECT_EQ(RankDatasProxy::getRankCatalogName(4), "");
    // Types 7 and 8 have no unit text, since their value texts already carry ':' or '%'.
    EXPECT_EQ(RankDatasProxy::getRankUnit(107), "");
    EXPECT_EQ(RankDatasProxy::getRankUnit(208), "");
    EXPECT_EQ(RankDatasProxy::getRankUnit(101), S::shopGCoin());
    EXPECT_EQ(RankDatasProxy::getRankUnit(204), S::rankUnitWin());
    EXPECT_EQ(RankDatasProxy::getRankUnit(5), S::rankUnitWin());
    EXPECT_EQ(RankDatasProxy::getRankUnit(306), S::rankUnitScore());

    CC::setLANG("zh-CN");
    LangCfgLoader::initLangCfg(readLang("zh-CN"));
    // The all-time catalog has no name in Chinese, while week and month boards are named. The
    // empty result is therefore expected and not a failed load.
    EXPECT_EQ(RankDatasProxy::getRankCatalogName(101), "");
    EXPECT_EQ(RankDatasProxy::getRankCatalogName(201), S::rankWeek());
    EXPECT_FALSE(S::rankWeek().empty());
    EXPECT_EQ(RankDatasProxy::getRankName(106), S::rankName106());
    EXPECT_FALSE(S::rankName106().empty());
}

TEST_F(RankDatasProxyTest, OwnPlacesFromServerPositions) {
    proxy->getAllRankDatas();
    // Records are separated by ';' and hold full type, value and a place counted from 0. Place 0
    // becomes 1 and 99 becomes 100, the last within the default depth. 101 lies beyond it and -1
    // means no place, so both give -1. The unreadable value "x" becomes 0, but its place 2 still
    // counts as 3.
    take().result(RemoteValue(std::string("102,500,0;202,40,99;302,7,101;104,3,-1;204,x,2")));
    ASSERT_EQ(count(F::RANK_GET_RANK_POSITION_FINISH), 1);
    auto map = std::any_cast<RankDatasProxy::Positions>(heard.back().body);
    struct Case {
        const char* key;
        int32_t value, position;
    } cases[] = {{"102", 500, 1},
                 {"202", 40, 100},
                 {"302", 7, -1},
                 {"104", 3, -1},
                 {"204", 0, 3},
                 // defaults for boards without a record
                 {"106", 0, -1},
                 {"206", 0, -1},
                 {"306", 0, -1},
                 {"101", 0, -1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(map.count(c.key)) << c.key;
        // operator[] would insert a missing key, which is why the presence check above comes first
        // and stops the test.
        EXPECT_EQ(map[c.key].value, c.value) << c.key;
        EXPECT_EQ(map[c.key].position, c.position) << c.key;
        EXPECT_EQ(map[c.key].fullRankType, std::stoi(c.key)) << c.key;
    }
    // Type 1 is all time only: no week or month default.
    EXPECT_FALSE(map.count("201"));
    EXPECT_FALSE(map.count("301"));
    // Catches a default added or lost for a board the table does not name.
    EXPECT_EQ(map.size(), 16u);

    // The held place answers the own-result request; an unknown board answers none.
    proxy->getUserPositionData(102, false);
    auto vo = std::any_cast<RankPositionVoPtr>(heard.back().body);
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->position, 1);
    // A notification is still sent for the unknown board, but its body is a null pointer, so
    // receivers have to test it before use.
    proxy->getUserPositionData(999, false);
    EXPECT_FALSE(std::any_cast<RankPositionVoPtr>(heard.back().body));
    // The friends' place is answered only when held.
    const size_t before = heard.size();
    // No friends' board has been loaded yet, so this request sends nothing at all, unlike the
    // own-place request above.
    proxy->getUserPositionData(102, true);
    EXPECT_EQ(heard.size(), before);
}

TEST_F(RankDatasProxyTest, OwnPlacesFailures) {
    proxy->getAllRankDatas();
    // Code -2 is the one failure that sends no notification; -1 does. Asking again after each
    // failure also shows that a failed request does not block the next.
    take().fault(RemotingFaultValue::ofCode(-2));
    EXPECT_EQ(count(F::RANK_GET_RANK_POSITION_FAULT), 0) << "a renewed log-in stays silent";
    proxy->getAllRankDatas();
    take().fault(RemotingFaultValue::ofCode(-1));
    EXPECT_EQ(count(F::RANK_GET_RANK_POSITION_FAULT), 1);
    proxy->getAllRankDatas();
    // The call itself succeeded but carried no text, which is reported in the same way as a fault.
    take().result(RemoteValue());
    EXPECT_EQ(count(F::RANK_GET_RANK_POSITION_FAULT), 2) << "a missing text";
}

TEST_F(RankDatasProxyTest, FirstRequestFillsFromTheTopAndLaterPagesFetchOnlyWhatIsMissing) {
    // The arguments are catalog, type, start, page length and whether the friends' board is meant.
    // Catalog 2 and type 4 address board 204. The page covers places 21 to 30, but with nothing
    // held the request starts at 0 and asks for 20 + 10 = 30 rows.
    proxy->getRankOneRankList(2, 4, 20, 10, false);
    Call c = take();
    EXPECT_EQ(c.method, "rows");
    EXPECT_EQ(c.fullType, 204);
    EXPECT_EQ(c.start, 0);
    EXPECT_EQ(c.limit, 30);
    c.result(texts(rows(1, 30)));
    auto page = lastPage();
    ASSERT_EQ(page.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(page[i]);
        // The page start is 0-based while rankNo counts from 1, so slot 0 of a page starting at 20
        // holds place 21.
        EXPECT_EQ(page[i]->rankNo, 21 + i);
        EXPECT_EQ(page[i]->userId, "u" + std::to_string(21 + i));
    }
    EXPECT_EQ(page[0]->username, "Player 21");
    EXPECT_EQ(page[0]->imgUrl.value_or(""), "http://pics/21");
    EXPECT_EQ(page[0]->exp, 210);
    EXPECT_EQ(page[0]->rankVal, 979u);
    // All 30 rows asked for arrived, so more may follow. Until a shorter answer comes, the length
    // reported is the depth, 100.
    EXPECT_EQ(proxy->getRankOneMaxLen(204, false), 100) << "the end is not known yet";

    // Held pages answer at once.
    proxy->getRankOneRankList(2, 4, 0, 10, false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lastPage()[0]->rankNo, 1);
    // The current start moves with the request even when the page is answered from held rows.
    EXPECT_EQ(proxy->currStart(), 0);

    // A missing page is fetched from its start.
    proxy->getRankOneRankList(2, 4, 30, 10, false);
    c = take();
    // Rows 0 to 29 are held, so the request begins at 30 and covers one page.
    EXPECT_EQ(c.start, 30);
    EXPECT_EQ(c.limit, 10);
}

TEST_F(RankDatasProxyTest, ShortAnswerEndsTheList) {
    // The list's end is known when an answer has fewer rows than were asked for, and it is stored
    // per board.
    proxy->getRankOneRankList(1, 2, 0, 10, false);
    take().result(texts(rows(1, 20)));  // more than asked: the rest fits the table
    proxy->getRankOneRankList(1, 2, 20, 10, false);
    Call c = take();
    // The ten surplus rows of the first answer were kept, so the next page needed from the server
    // starts at 20.
    EXPECT_EQ(c.start, 20);
    c.result(texts(rows(21, 25)));
    auto page = lastPage();
    // The page keeps its full ten slots. Five rows came, so slots 5 to 9 hold null pointers that a
    // reader has to check for.
    EXPECT_EQ(page.size(), 10u);
    EXPECT_TRUE(page[4]);
    EXPECT_FALSE(page[5]);
    EXPECT_EQ(proxy->getRankOneMaxLen(102, false), 25) << "start sent + rows received";
    // A page past the known end asks again and finds nothing: the end stays.
    proxy->getRankOneRankList(1, 2, 30, 10, false);
    take().result(texts({}));
    // Start 30 plus 0 rows would give 30, yet the end found earlier must not grow because of an
    // empty answer.
    EXPECT_EQ(proxy->getRankOneMaxLen(102, false), 25);

    // A missing answer: no rows, the end at the start sent.
    proxy->getRankOneRankList(1, 4, 0, 10, false);
    take().result(RemoteValue());
    EXPECT_EQ(proxy->getRankOneMaxLen(104, false), 0);
    // As with a short answer, the page has its ten slots, all of them expected to be empty.
    EXPECT_TRUE(lastPage().size() == 10 && !lastPage()[0]);
}

TEST_F(RankDatasProxyTest, OneRequestOutAtATimeAndFailuresClearIt) {
    proxy->getRankOneRankList(2, 2, 0, 10, false);
    proxy->getRankOneRankList(3, 2, 0, 10, false);
    EXPECT_EQ(calls.size(), 1u) << "the second request is dropped";
    // The dropped request must not leave its board behind as the current one, or the answer still
    // to come would be filed under 302.
    EXPECT_EQ(proxy->currRankType(), 202);
    take().fault(RemotingFaultValue::ofCode(-1));
    EXPECT_EQ(count(F::RANK_GET_RANK_ON_LIST_FAULT), 1);
    EXPECT_EQ(count(F::RANK_GET_RANK_ON_LIST_FINISH), 0);
    // A fault has to clear the loading state, otherwise each later request would be dropped like
    // the second one above.
    EXPECT_FALSE(proxy->isLoading());
    // Nothing was stored: the next call fetches again.
    proxy->getRankOneRankList(2, 2, 0, 10, false);
    EXPECT_EQ(take().limit, 10);
}

TEST_F(RankDatasProxyTest, DepthBoundsTheTable) {
    struct Case {
        int32_t configured, depth;
    } cases[] = {{0, 100}, {-5, 100}, {25, 25}, {100, 100}};
    // A configured depth of 0 or less falls back to the default of 100.
    for (const auto& c : cases) {
        proxy->setMAX_RANK_LIMIT(c.configured);
        EXPECT_EQ(proxy->MAX_RANK_LIMIT(), c.depth) << c.configured;
    }
    proxy->setMAX_RANK_LIMIT(25);
    proxy->getRankOneRankList(1, 6, 20, 10, false);
    Call c = take();
    // The page would end at 20 + 10 = 30, so the request is cut to the depth of 25.
    EXPECT_EQ(c.limit, 25) << "nothing is asked past the depth";
    c.result(texts(rows(1, 40)));  // a server that sends too many rows
    auto page = lastPage();
    // Rows 26 to 40 are ignored. The page starting at 20 has room for 25 - 20 = 5 entries and is
    // shortened, not padded with empty slots.
    EXPECT_EQ(page.size(), 5u);
    EXPECT_EQ(page.back()->rankNo, 25);
    EXPECT_FALSE(errors.empty()) << "the ignored rows are logged";
    // A page past the depth is empty and asks nothing.
    proxy->getRankOneRankList(1, 6, 30, 10, false);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(lastPage().empty());
    // A place past the depth is not placed.
    proxy->getAllRankDatas();
    // Places count from 0, so 24 is place 25, the last one within the depth, and 25 is place 26
    // and reported as -1.
    take().result(RemoteValue(std::string("106,9,24;206,9,25")));
    auto map = std::any_cast<RankDatasProxy::Positions>(heard.back().body);
    EXPECT_EQ(map["106"].position, 25);
    EXPECT_EQ(map["206"].position, -1);
}

// A row that cannot be used still takes up its place, so the rows after it keep their right
// numbers. A partly readable row is kept with defaults for its bad parts.
TEST_F(RankDatasProxyTest, BadRows) {
    proxy->getRankOneRankList(1, 2, 0, 10, false);
    std::vector<RemoteValue> items;
    items.emplace_back(std::string("12x,u1,") + b64("Ann") + "#" + "#7");  // bad value, no picture
    items.emplace_back(std::string("oneField"));                           // skipped
    // The name cannot be decoded and becomes empty, but the picture after the '#' is still read:
    // each detail is decoded separately.
    items.emplace_back(std::string("30,u3,@@not base64@@#") + b64("http://p/3"));
    items.emplace_back(std::string("40,u4"));  // no details
    items.emplace_back(RemoteValue(3));        // not a text
    take().result(makeRemoteList(std::move(items)));
    auto page = lastPage();
    ASSERT_TRUE(page[0]);
    EXPECT_EQ(page[0]->rankVal, 0u);
    EXPECT_EQ(page[0]->username, "Ann");
    EXPECT_FALSE(page[0]->imgUrl);
    EXPECT_EQ(page[0]->exp, 7);
    EXPECT_FALSE(page[1]);
    ASSERT_TRUE(page[2]);
    EXPECT_EQ(page[2]->username, "");
    EXPECT_EQ(page[2]->imgUrl.value_or(""), "http://p/3");
    ASSERT_TRUE(page[3]);
    EXPECT_EQ(page[3]->userId, "u4");
    // Two usable rows and one skipped row come before it, so the fourth row is place 4 and not 3.
    EXPECT_EQ(page[3]->rankNo, 4);
    EXPECT_FALSE(page[4]);
    // Five rows came for ten asked, which ends the list at 5. The two unusable rows are counted as
    // well.
    EXPECT_EQ(proxy->getRankOneMaxLen(102, false), 5);

    // The decoder is strict: the length must be a multiple of four, and '=' may stand just at the
    // very end, at most twice. A violation gives no value, while an empty text is valid and
    // decodes to empty bytes.
    struct B64 {
        const char* text;
        std::optional<std::string> bytes;
    } b64cases[] = {{"", std::string()},          {"QQ==", std::string("A")}, {"QUI=", std::string("AB")},
                    {"QUJD", std::string("ABC")}, {"QQ=", std::nullopt},      {"Q===", std::nullopt},
                    {"QQ==QUJD", std::nullopt},   {"QU!D", std::nullopt}};
    for (const auto& c : b64cases) EXPECT_EQ(RankDatasProxy::decodeBase64(c.text), c.bytes) << c.text;
}

// The friends' board is put together in the model. The server sends values for the ids asked for,
// and the model adds the player and the friends without a row, sorts by value and numbers the
// places.
TEST_F(RankDatasProxyTest, FriendsBoardListsEveryFriendAndThePlayer) {
    buddys = std::vector<BuddyVo>{{"100001", "1", "http://pics/a", "Ann"},
                                  {"100002", "2", "", "Bob"},
                                  {"100003", "3", "http://pics/c", "Cid"}};
    proxy->getAllRankDatas();
    // Loaded first because the player's own value on the friends' board, 150, comes from this held
    // record and not from the friends' answer.
    take().result(RemoteValue(std::string("202,150,40")));
    proxy->getRankOneRankList(2, 2, 0, 10, true);
    Call c = take();
    EXPECT_EQ(c.method, "friends");
    EXPECT_EQ(c.fullType, 202);
    EXPECT_EQ(c.ids, (std::vector<std::string>{"100001", "100002", "100003"}));
    // Rows are value and user id. A further field is ignored, a row without a comma is skipped,
    // and a user who is no friend is left out. Bob, 100002, has no row and is listed with 0.
    c.result(texts({"300,100003", "100,100001,extra", "bad", "5,stranger"}));

    ASSERT_EQ(count(F::RANK_GET_RANK_MY_RESULT_FINISH), 1);
    auto mine = std::any_cast<RankPositionVoPtr>(std::find_if(heard.begin(), heard.end(), [](const Heard& h) {
                                                     return h.name == F::RANK_GET_RANK_MY_RESULT_FINISH;
                                                 })->body);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->isFriends);
    // The place among friends is worked out from the sorted board: 150 comes after 300. The
    // server's place in the record, 40, does not matter here.
    EXPECT_EQ(mine->position, 2);
    EXPECT_EQ(mine->value, 150);

    auto page = lastPage();
    ASSERT_EQ(page.size(), 4u);
    // Highest value first: 300, 150, 100 and 0, with the player in second place.
    const char* order[] = {"100003", "100900", "100001", "100002"};
    const uint32_t values[] = {300, 150, 100, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page[i]->userId, order[i]);
        EXPECT_EQ(page[i]->rankVal, values[i]);
        EXPECT_EQ(page[i]->rankNo, i + 1);
    }
    EXPECT_EQ(page[3]->username, "Bob");
    // The friend list has an empty picture text for Bob, which becomes an unset value and not an
    // empty address.
    EXPECT_FALSE(page[3]->imgUrl);
    EXPECT_EQ(page[1]->username, "Me");
    EXPECT_EQ(proxy->getRankOneMaxLen(202, true), 4);
    // The friends' table has its own length. The ordinary board 202 was never loaded and still
    // reports the depth.
    EXPECT_EQ(proxy->getRankOneMaxLen(202, false), 100);

    // Held: answered at once, a page past its end is empty.
    proxy->getRankOneRankList(2, 2, 10, 10, true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(lastPage().empty());
    proxy->getUserPositionData(202, true);
    EXPECT_EQ(std::any_cast<RankPositionVoPtr>(heard.back().body)->position, 2);

    // The caches go with clearRankDatas.
    proxy->clearRankDatas();
    proxy->getRankOneRankList(2, 2, 0, 10, true);
    // A new request proves that the held board is gone, since the same page was answered without
    // one before.
    EXPECT_EQ(take().method, "friends");
}

// The smallest friends' board: no friend list, no own record and a missing answer. It must still
// be delivered with the player on it instead of being reported as a fault.
TEST_F(RankDatasProxyTest, FriendsBoardWithoutOwnPlaceOrFriends) {
    proxy->getRankOneRankList(3, 7, 0, 10, true);
    Call c = take();
    EXPECT_TRUE(c.ids.empty());
    c.result(RemoteValue());
    auto page = lastPage();
    ASSERT_EQ(page.size(), 1u) << "the player is always listed";
    EXPECT_EQ(page[0]->userId, "100900");
    EXPECT_EQ(page[0]->rankVal, 0u);
    proxy->getUserPositionData(307, true);
    // Without a held record the value is 0, and as the single entry the player is placed first.
    auto mine = std::any_cast<RankPositionVoPtr>(heard.back().body);
    EXPECT_EQ(mine->value, 0);
    EXPECT_EQ(mine->position, 1);
}

}  // namespace
