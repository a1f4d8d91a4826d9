// The lobby's leaderboards over seeded players, and the game's leaderboard model reading them
// page by page through the real calls.
#include <gtest/gtest.h>

#include <map>

#include "LobbyTestSupport.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/RankDatasProxy.h"
#include "platform/mvc/Mediator.h"
#include "server/lobby/CallArgs.h"
#include "server/lobby/RankBoard.h"

namespace {

using namespace lobbytest;
using billiard::RankDatasProxy;
using F = billiard::VarevedGameFacade;

AmfValue i(int32_t v) {
    return AmfValue(v);
}

// Runs a lobby with seeded players and one logged-in guest, whose calls read the boards. A fatal
// failure in SetUp keeps the test body from running.
class RanksFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be set before start(), since the players are seeded while the lobby starts.
        lobby.options.seedPlayers = 25;
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        me = std::make_unique<TestDevice>(lobby.port, "rank-device");
        ASSERT_EQ(me->login().command, 0);
    }
    // Fetches count rows of board full from the 0-based row start, through the same remote call
    // the game's model uses below. Each row is a text with the value first and the user id second,
    // split by commas.
    std::vector<std::string> rows(int32_t full, int32_t start, int32_t count) {
        return server::CallArgs::texts(
            me->call("gameRemoting", "getRankStrsByType", {i(full), i(start), i(count)}).message);
    }
    static int64_t valueOf(const std::string& row) { return std::stoll(row.substr(0, row.find(','))); }
    // For "12,1000001,x" the id starts at 3 and the next comma is at 10, so 7 characters are
    // taken: "1000001". Without a second comma the rest of the row is taken.
    static std::string userOf(const std::string& row) {
        const size_t a = row.find(',') + 1;
        return row.substr(a, row.find(',', a) - a);
    }

    TestLobby lobby{"ranks"};
    // Made only after the lobby has started, because it needs the port. Declared after the lobby,
    // so it is destroyed first.
    std::unique_ptr<TestDevice> me;
};

TEST_F(RanksFixture, SeededPlayersFillEveryBoardInOrder) {
    // A board's code is its period times 100 plus its kind: 204 is period 2, kind 4.
    for (int32_t full : server::RankBoard::allTypes()) {
        SCOPED_TRACE(full);
        auto all = rows(full, 0, 100);
        ASSERT_FALSE(all.empty());
        EXPECT_LE(all.size(), 26u) << "the seeded players and the guest's coins";
        // Equal neighbours are allowed, so the order is only required not to rise.
        for (size_t k = 1; k < all.size(); ++k) EXPECT_GE(valueOf(all[k - 1]), valueOf(all[k]));
        // A page is the same rows as the whole list from its start.
        auto page = rows(full, 5, 5);
        // Runs over what the page holds, so a short board passes too: with 7 rows the page has 2,
        // which are compared with rows 5 and 6 of the whole list.
        for (size_t k = 0; k < page.size(); ++k) EXPECT_EQ(page[k], all[5 + k]);
    }
    // The periods nest: a week's wins never exceed the month's, nor the month's all time.
    std::map<std::string, int64_t> week, month, ever;
    // The same kind, 04 for wins, is read for the week (2), the month (3) and all time (1). Asking
    // for 100 rows fetches every player, as a board has at most 26.
    for (auto& [board, out] : {std::pair{204, &week}, std::pair{304, &month}, std::pair{104, &ever}})
        for (const auto& r : rows(board, 0, 100)) (*out)[userOf(r)] = valueOf(r);
    EXPECT_LT(week.size(), ever.size()) << "some players have no game in the last week";
    // month[user] adds a 0 for a user who has no row there, so a player with wins in the week but
    // none in the month fails the check.
    for (const auto& [user, wins] : week) EXPECT_LE(wins, month[user]) << user;
    for (const auto& [user, wins] : month) EXPECT_LE(wins, ever[user]) << user;
}

TEST(LobbyRanks, SeedingAgainKeepsThePlayers) {
    TestLobby lobby("ranks-again", false);
    lobby.options.seedPlayers = 12;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice me(lobby.port, "again-device");
    ASSERT_EQ(me.login().command, 0);
    auto board = [](TestDevice& d) {
        return server::CallArgs::texts(
            d.call("gameRemoting", "getRankStrsByType",
                   {AmfValue(int32_t(102)), AmfValue(int32_t(0)), AmfValue(int32_t(100))})
                .message);
    };
    const auto before = board(me);
    ASSERT_FALSE(before.empty());
    lobby.stop();
    lobby.options.seedPlayers = 12;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    // The device is built again after the restart with the port the lobby has now, and under the
    // same name as before.
    TestDevice again(lobby.port, "again-device");
    ASSERT_EQ(again.login().command, 0);
    // The rows are compared as whole texts and in order, so a changed value, player or place
    // fails.
    EXPECT_EQ(board(again), before) << "the second start adds no games";
}

// The game's leaderboard model against the lobby: what the calls answer, as the dialogs get it.
class Heard : public platform::mvc::Mediator {
  public:
    Heard() : platform::mvc::Mediator("RanksHeard") {}
    // Only notifications named here reach handleNotification, so a further result of the model
    // must be added to this list.
    std::vector<std::string> listNotificationInterests() const override {
        return {F::RANK_GET_RANK_POSITION_FINISH, F::RANK_GET_RANK_ON_LIST_FINISH,
                F::RANK_GET_RANK_MY_RESULT_FINISH};
    }
    void handleNotification(const platform::mvc::Notification& n) override {
        // The type of the body decides which field is filled, not the notification's name. A field
        // keeps its last value until the next body of its type, which is why the test clears page
        // before each request.
        if (auto* p = n.bodyAs<RankDatasProxy::Page>()) page = *p;
        if (auto* m = n.bodyAs<RankDatasProxy::Positions>()) places = *m;
        if (auto* o = n.bodyAs<billiard::RankPositionVoPtr>()) mine = *o;
    }
    RankDatasProxy::Page page;
    RankDatasProxy::Positions places;
    billiard::RankPositionVoPtr mine;
};

TEST_F(RanksFixture, TheGamesModelShowsTheLobbysPages) {
    // Hands the lobby's answer to the model's callbacks: command 0 goes to the result, any other
    // code to the fault. The call has its answer when it returns, so the callbacks run before the
    // model's request ends and the test can read heard directly afterwards.
    auto answer = [](const Answer& a, const RankDatasProxy::ResultFn& r, const RankDatasProxy::FaultFn& f) {
        if (a.command == 0) {
            r(a.message);
        } else {
            f(billiard::RemotingFaultValue::ofCode(a.command));
        }
    };
    // The functions below capture the test's locals by reference, so the model must not be asked
    // for anything once the test has ended.
    RankDatasProxy::Env env;
    env.getRankUserPositions = [&](auto r, auto f) {
        answer(me->call("gameRemoting", "getRankUserPositions"), r, f);
    };
    env.getRankStrsByType = [&](int32_t t, int32_t s, int32_t l, auto r, auto f) {
        answer(me->call("gameRemoting", "getRankStrsByType", {i(t), i(s), i(l)}), r, f);
    };
    env.getBuddysRankDetail = [&](int32_t t, const std::vector<std::string>& ids, auto r, auto f) {
        std::vector<AmfValue> list;
        for (const auto& id : ids) list.emplace_back(id);
        answer(me->call("gameRemoting", "getBuddysRankDetail", {i(t), billiard::makeRemoteList(list)}), r, f);
    };
    // The ids come from the server's own rule for seeded players; 3 and 11 both lie within the 25
    // seeded.
    const std::string friendA = server::RankBoard::seedUserId(3), friendB = server::RankBoard::seedUserId(11);
    env.buddys = [&] {
        return std::optional<std::vector<billiard::BuddyVo>>(std::vector<billiard::BuddyVo>{
            {friendA, "", "", "A"}, {friendB, "", "", "B"}, {"1009999", "", "", "C"}});
    };
    env.self = [] {
        auto u = std::make_shared<billiard::UserInfoVo>();
        // This id is not the one the lobby gave the guest, so no row of the lobby matches it and
        // the player counts with 0 on the friends' board.
        u->userId = "me";
        return u;
    };
    auto model = std::make_shared<RankDatasProxy>(env);
    auto heard = std::make_shared<Heard>();
    // Both are registered before the first request, or its notification would find no listener.
    F::getInstance().registerProxy(model);
    F::getInstance().registerMediator(heard);

    for (int32_t full : {102, 204, 307, 208}) {
        SCOPED_TRACE(full);
        const auto expected = rows(full, 0, 100);
        // Starts 0, 10 and 20 cover 30 places, more than the 26 rows a board can have, so the last
        // page also shows how the model leaves places empty.
        for (int32_t start = 0; start < 30; start += 10) {
            heard->page.clear();
            model->getRankOneRankList(full / 100, full % 100, start, 10, false);
            for (int k = 0; k < 10; ++k) {
                const size_t at = size_t(start + k);
                // A page that is too short and a null entry inside it are treated alike, as no
                // row.
                const auto& entry = k < int(heard->page.size()) ? heard->page[size_t(k)] : nullptr;
                if (at >= expected.size()) {
                    EXPECT_FALSE(entry) << at;
                    continue;
                }
                ASSERT_TRUE(entry) << at;
                // Numbers run on over the pages and begin at 1: the first row of the page from 20
                // has number 21.
                EXPECT_EQ(entry->rankNo, int32_t(at + 1));
                EXPECT_EQ(entry->userId, userOf(expected[at]));
                EXPECT_EQ(int64_t(entry->rankVal), valueOf(expected[at]));
                EXPECT_EQ(entry->username.rfind("seed player ", 0), 0u) << entry->username;
            }
        }
        EXPECT_EQ(model->getRankOneMaxLen(full, false), int32_t(expected.size()));
    }

    // The own places: a fresh guest has its start coins and no game.
    model->getAllRankDatas();
    // Every board gets a place, even where the guest has no row; those places hold -1.
    ASSERT_EQ(heard->places.size(), 16u);
    const auto coins = rows(101, 0, 100);
    const auto at = std::find_if(coins.begin(), coins.end(), [this](const std::string& r) {
        return userOf(r) == me->call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->userId;
    });
    ASSERT_NE(at, coins.end());
    // The index in the list begins at 0 and the position at 1, hence the added 1.
    EXPECT_EQ(heard->places["101"].position, int32_t(at - coins.begin()) + 1);
    for (const auto& [full, place] : heard->places) {
        if (full != "101") {
            EXPECT_EQ(place.position, -1) << full;
        }
    }

    // The friends' board: the two seeded friends by the lobby's values, the unknown one and the
    // player with 0.
    const auto wins = rows(104, 0, 100);
    std::map<std::string, int64_t> value;
    for (const auto& r : wins) value[userOf(r)] = valueOf(r);
    // The last argument asks for the friends' board. Its four entries are the three buddies and
    // the player.
    model->getRankOneRankList(1, 4, 0, 10, true);
    ASSERT_EQ(heard->page.size(), 4u);
    for (const auto& e : heard->page) {
        const int64_t v = value.count(e->userId) ? value[e->userId] : 0;
        EXPECT_EQ(int64_t(e->rankVal), v) << e->userId;
    }
    EXPECT_GE(heard->page[0]->rankVal, heard->page[1]->rankVal);
    ASSERT_TRUE(heard->mine);
    EXPECT_TRUE(heard->mine->isFriends);
    // With 0 wins the player stands behind both seeded friends, so third is the best place
    // possible.
    EXPECT_GE(heard->mine->position, 3);
    // The facade is shared by the whole process, so the model and the listener must be taken out
    // before the next test.
    F::getInstance().clear();
}

}  // namespace
