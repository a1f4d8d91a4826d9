// The loopback lobby's development tricks, its trick lists and trick-state text over them, ratings,
// and the prices of solution replays.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"
#include "server/lobby/RankBoard.h"
#include "server/lobby/TrickCalls.h"
#include "server/lobby/TrickStore.h"

namespace {

using server::TrickCalls;
using server::TrickStore;

// Reads the whole development fixture as one text. If the file cannot be opened the result is
// empty, which then fails in seeding rather than here.
std::string fixture() {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/apps/orvanta-lobby/dev-tricks.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An in-memory lobby database filled with made-up players and the development tricks. The clock
// stands still during seeding, so the tricks share one time and list order cannot rest on time
// alone.
struct Seeded {
    platform::VirtualClock clock{1700000000000};
    std::unique_ptr<server::LobbyDatabase> db = server::LobbyDatabase::open(":memory:");
    std::unique_ptr<TrickStore> store;
    Seeded() {
        // Players are seeded before the tricks, since the tests expect listed tricks to carry
        // their author's name. The rank board is needed only for this step and is dropped at the
        // end of the constructor.
        server::RankBoard ranks(*db, clock);
        std::string why;
        EXPECT_TRUE(ranks.seedPlayers(5, &why)) << why;
        store = std::make_unique<TrickStore>(*db, clock);
        EXPECT_TRUE(store->seedFixture(fixture(), &why)) << why;
    }
    // Looks a trick up by title directly in the table, so it also finds rows that the store's own
    // lookup hides. An unknown title gives 0.
    int32_t idOf(const std::string& title) {
        auto q = db->prepare("SELECT id FROM tricks WHERE trick_title = ?1");
        q.bind(1, title);
        return q.step() ? int32_t(q.integer(0)) : 0;
    }
};

}  // namespace

TEST(TrickSeed, TheFixtureHoldsEveryKindOfTrick) {
    Seeded s;
    std::set<int32_t> types;
    // Walks the three list types with a limit of 100, well above the longest list, so one call per
    // type returns the whole list.
    for (int32_t t = 1; t <= 3; ++t)
        for (const auto& row : s.store->list(t, true, 0, 100)) {
            types.insert(row.trickType);
            EXPECT_FALSE(row.username.empty()) << row.trickTitle << ": authors are made-up players";
        }
    EXPECT_EQ(types, (std::set<int32_t>{1, 2, 3}));
    auto legacy = s.store->find(s.idOf("Old Bank"));
    ASSERT_TRUE(legacy);
    // The options of this older trick are kept as stored text, with the old key still in it.
    EXPECT_NE(legacy->options.find("lockGuideball"), std::string::npos);
    auto inGame = s.store->find(s.idOf("From Your Match"));
    ASSERT_TRUE(inGame);
    EXPECT_EQ(inGame->state, TrickStore::STATE_IN_GAME);
    EXPECT_TRUE(TrickStore::shotBytes(inGame->shotsStr)) << "with its solution";
    auto awaiting = s.store->unreviewed();
    ASSERT_EQ(awaiting.size(), 1u);
    EXPECT_EQ(awaiting[0].trickTitle, "Waiting Review");
    // The row itself stays in the table, and byIds still returns it without an author, as the
    // trick-state test shows; only this lookup leaves it out.
    EXPECT_FALSE(s.store->find(s.idOf("Gone Trick"))) << "deleted";
    // Every layout and solution is of the byte forms the client reads.
    auto all = s.db->prepare("SELECT balls_str, shots_str, trick_shot_title FROM tricks");
    while (all.step()) {
        EXPECT_TRUE(TrickStore::layoutBytes(all.text(0)));
        EXPECT_TRUE(TrickStore::shotBytes(all.text(1)));
        EXPECT_FALSE(all.text(2).empty());
    }
    // Added once: a second seeding adds nothing.
    std::string why;
    auto count = [&] {
        auto q = s.db->prepare("SELECT COUNT(*) FROM tricks");
        return q.step() ? q.integer(0) : -1;
    };
    const auto before = count();
    // Seeding again reports success, not failure, so a lobby can seed from the same file on a
    // later start.
    EXPECT_TRUE(s.store->seedFixture(fixture(), &why));
    EXPECT_EQ(count(), before);
}

TEST(TrickSeed, ListsArePagedByListType) {
    Seeded s;
    const auto one = s.store->list(1, true, 0, 100);
    // Fifteen tricks make pages of 6, 6 and 3, so the last page is a short one.
    ASSERT_EQ(one.size(), 15u) << "three pages of six";
    for (const auto& row : one) EXPECT_EQ(row.trickType, 1);
    // The third argument is the offset and the fourth the limit: rows 6 to 11, whose first must be
    // the seventh row of the full list.
    const auto page = s.store->list(1, true, 6, 6);
    ASSERT_EQ(page.size(), 6u);
    EXPECT_EQ(page[0].id, one[6].id);
    auto totals = s.store->listTotals();
    // The totals are indexed by list type, so types 1 to 3 need at least four entries, with index
    // 0 in front of them.
    ASSERT_GE(totals.size(), 4u);
    EXPECT_EQ(totals[1], int32_t(one.size()));
    EXPECT_EQ(totals[0], 1);
}

// The client fetches twelve, then on from its cached count: the pages must tile the list, every
// trick once, in both orders, also when the seeding clock gave every trick the same time.
TEST(TrickSeed, FetchesFromTheCachedCountTileTheList) {
    Seeded s;
    for (bool newestFirst : {true, false})
        for (int32_t type = 1; type <= 3; ++type) {
            const auto whole = s.store->list(type, newestFirst, 0, 100);
            std::vector<int32_t> paged;
            // Steps by the page size until a page comes back short. The fifteen tricks of type 1
            // give pages of 12 and 3; a list of exactly 24 would end on an empty third page.
            for (int32_t from = 0;; from += 12) {
                const auto page = s.store->list(type, newestFirst, from, 12);
                for (const auto& row : page) paged.push_back(row.id);
                if (page.size() < 12) break;
            }
            std::vector<int32_t> ids;
            for (const auto& row : whole) ids.push_back(row.id);
            // Comparing the ids in order catches a repeated trick, a skipped one and a changed
            // order at once. With equal times this holds only if ties are broken the same way in
            // every call.
            EXPECT_EQ(paged, ids) << "type " << type << (newestFirst ? " newest first" : " oldest first");
        }
}

TEST(TrickSeed, TheTrickStateTextListsPlaysAndTheGoneTrickComesBackWithoutAuthor) {
    Seeded s;
    const int32_t gone = s.idOf("Gone Trick"), first = s.idOf("Corner Eight"),
                  bought = s.idOf("Clear the Rail");
    const std::string text = s.store->infoText("1000002");
    // The part before the ampersand counts the player's own tricks as pairs of count and state.
    // This player has made none, so the counts for states 0, 1 and 2 are all zero.
    EXPECT_EQ(text.substr(0, text.find('&')), "0,0;0,1;0,2");
    const std::string played = text.substr(text.find('&') + 1);
    // Each entry after the ampersand begins with the trick's id. Searching for the entry leaves
    // their order open.
    EXPECT_NE(played.find(std::to_string(first) + ",0,1,4,0"), std::string::npos) << played;
    EXPECT_NE(played.find(std::to_string(gone) + ",0,1,0,0"), std::string::npos) << played;
    EXPECT_NE(played.find(std::to_string(bought) + ",0,0,0,2"), std::string::npos) << played;
    const auto rows = s.store->byIds({first, gone});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].username.empty());
    EXPECT_TRUE(rows[1].username.empty());
    // The author of the in-game trick (state 100) counts it with the saved ones, the awaiting one
    // (state 2) on its own.
    const std::string own = s.store->infoText("9000001");
    const std::string counts = own.substr(0, own.find('&'));
    // One trick counted under state 0 gives "1,0", and one under state 2 gives "1,2" at the end.
    EXPECT_EQ(counts.substr(0, 4), "1,0;") << own;
    EXPECT_EQ(counts.substr(counts.size() - 4), ";1,2") << own;
}

TEST(TrickSeed, ARatingNeedsAPlayAndCountsOnce) {
    Seeded s;
    const int32_t id = s.idOf("Yellow Guard");
    auto before = s.store->find(id);
    // The refused rating must not be recorded as a play either, or a stranger could earn the right
    // to rate just by trying.
    EXPECT_FALSE(s.store->rate("stranger", id, 5)) << "never played it";
    EXPECT_EQ(s.store->find(id)->challenge, before->challenge) << "a rating is no play";
    ASSERT_TRUE(s.store->play("p1", id));
    // Ratings of 0 and 6 are out of range. Being refused, they do not use up the player's single
    // rating, so the 4 that follows still counts.
    EXPECT_FALSE(s.store->rate("p1", id, 0));
    EXPECT_FALSE(s.store->rate("p1", id, 6));
    EXPECT_TRUE(s.store->rate("p1", id, 4));
    EXPECT_FALSE(s.store->rate("p1", id, 5)) << "once";
    auto after = s.store->find(id);
    // The stored rate is a running sum, not an average: a rating of 4 adds 4 to it and 1 to the
    // count.
    EXPECT_EQ(after->rate, before->rate + 4);
    EXPECT_EQ(after->rateCount, before->rateCount + 1);
}

TEST(TrickSeed, BrokenFixturesAddNothing) {
    // Pairs a broken fixture with a fragment its error text must contain. The last one has a valid
    // but empty trick list and fails on a play that names an unknown key.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not a JSON object"},
        {R"({"tricks": 3})", "not a JSON object"},
        {R"({"tricks": [{"key": "a", "userId": "u", "trickType": 4, "state": 1, "ballsStr": "0;1;"}]})",
         "no trick"},
        {R"({"tricks": [{"key": "a", "userId": "u", "trickType": 1, "state": 7, "ballsStr": "0;1;"}]})",
         "no trick"},
        {R"({"tricks": [{"userId": "u", "trickType": 1, "state": 1}]})", "no key"},
        {R"({"tricks": [], "plays": [{"userId": "u", "trick": "x"}]})", "no seeded trick"},
    };
    for (const auto& [text, reason] : cases) {
        // A new database for each case makes the row count below speak for this fixture alone.
        platform::VirtualClock clock{1};
        auto db = server::LobbyDatabase::open(":memory:");
        TrickStore store(*db, clock);
        std::string why;
        EXPECT_FALSE(store.seedFixture(text, &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << ": " << why;
        auto q = db->prepare("SELECT COUNT(*) FROM tricks");
        ASSERT_TRUE(q.step());
        EXPECT_EQ(q.integer(0), 0) << text;
    }
}

TEST(TrickPrices, TheServerPricesSolutionsItself) {
    // One caller's standing towards a trick with the expected verdict. A refused purchase is
    // expected to charge 0.
    struct Case {
        const char* name;
        bool author, editor, bought;
        int32_t tier;
        int64_t coins;
        bool allowed;
        int32_t charge;
    };
    // Tier 2 costs 200, so a buyer with 1000 coins is charged 200. Tier 4 costs 1000: exactly 1000
    // coins suffice, 999 do not. Authors, editors and earlier buyers pay nothing even with no
    // coins.
    const Case cases[] = {
        {"author", true, false, false, 3, 0, true, 0},
        {"editor", false, true, false, 4, 0, true, 0},
        {"bought before", false, false, true, 2, 0, true, 0},
        {"buyer", false, false, false, 2, 1000, true, 200},
        {"exact coins", false, false, false, 4, 1000, true, 1000},
        {"too few coins", false, false, false, 4, 999, false, 0},
        {"missing tier 0", false, false, false, 0, 100000, false, 0},
        {"missing tier 9", false, false, false, 9, 100000, false, 0},
        {"author of an unpriced trick", true, false, false, 0, 0, true, 0},
    };
    for (const auto& c : cases) {
        // The free cases take precedence over the tier: an author may watch at tier 0, where a
        // buyer with 100000 coins is turned away for lack of a price.
        const auto p = TrickCalls::watchPrice(c.author, c.editor, c.bought, c.tier, c.coins);
        EXPECT_EQ(p.allowed, c.allowed) << c.name;
        EXPECT_EQ(p.charge, c.charge) << c.name;
    }
    // A tier outside 1 to 4 gives no value rather than 0, so an unpriced trick cannot be mistaken
    // for a free one.
    const std::pair<int32_t, std::optional<int32_t>> tiers[] = {
        {1, 100}, {2, 200}, {3, 500}, {4, 1000}, {0, std::nullopt}, {5, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [tier, price] : tiers) EXPECT_EQ(TrickCalls::solutionPrice(tier), price) << tier;
}
