// Sync records applied by the lobby: the same effects the client applied when it queued them,
// once per account and hash, the first replies again for a batch posted twice.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"
#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/ShopWithCuesVo.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace {

using lobbytest::list;
using lobbytest::syncRecord;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using lobbytest::write;
using platform::AmfValue;

// Posts sync records to a running lobby and checks both the replies and the account state they
// leave behind. A test builds records with syncRecord(), sends them through post(), picks replies
// out by type with find(), and compares coins, hearts, aim tools or tasks with the starting
// account of 1000 coins and 10 diamonds. The hash given to each record decides whether it counts
// as new, so records meant to take effect need hashes of their own. Records also reach the server
// through log-in and the shop load, and some tests check those ways against the same state.
struct SyncFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        device = std::make_unique<TestDevice>(lobby.port, "device-sync");
        ASSERT_EQ(device->login().command, 0);
    }
    // Takes the records by value, so a caller can keep its batch and post the same hashes again.
    // Single bad records do not fail the call, which is why command 0 is expected even where
    // records are refused or dropped.
    billiard::ReturnSyncDataVo post(std::vector<AmfValue> records) {
        auto a =
            device->call("otherRomting", "postSyncDatas191", {list(std::move(records))}, /*secure=*/false);
        EXPECT_EQ(a.command, 0);
        return billiard::ReturnSyncDataVo::fromAmf(a.message);
    }
    std::shared_ptr<billiard::UserInfoVo> self() {
        return device->call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
    }
    // Returns the first reply of the type, or null if there is none. The pointer is owned by the
    // answer passed in, so that answer must be kept in a variable while the reply is used; several
    // replies of one type cannot be told apart this way.
    static const billiard::SyncDatasVo* find(const billiard::ReturnSyncDataVo& r, int32_t type) {
        for (const auto& s : r.syncDatas)
            if (s && s->dataType == type) return s.get();
        return nullptr;
    }
    // The tests below pass a gameOver of 1 for a win and -3 for a loss. The coins moved are not in
    // here; they are given to syncRecord() next to the room.
    static AmfValue gameRecord(const std::string& room, int32_t gameOver, int32_t gameTime = 90) {
        billiard::GameRecordVo g;
        g.roomName = room;
        g.gameOver = gameOver;
        g.gameTime = gameTime;
        return write(g);
    }

    TestLobby lobby;
    std::unique_ptr<TestDevice> device;
};

TEST_F(SyncFixture, ABatchPostedTwiceChangesCoinsOnceAndAnswersTheSameReplies) {
    // Entering local room 100101 (bet 25), then a won game against the computer (+25).
    std::vector<AmfValue> batch = {
        syncRecord(121, AmfValue(), "hash-play-1", "100101"),
        syncRecord(221, gameRecord("100101", 1), "hash-result-1", "100101", 25, true),
    };
    auto first = post(batch);
    ASSERT_TRUE(first.userinfoVo);
    // The bet of 25 goes out on entering and the win brings 25, so the balance ends where it
    // began. The heart is the trace that the game was played.
    EXPECT_EQ(first.userinfoVo->coin, 1000 - 25 + 25);
    EXPECT_EQ(first.userinfoVo->heart, 4);  // a local game costs a heart
    ASSERT_NE(find(first, 121), nullptr);
    ASSERT_NE(find(first, 221), nullptr);
    EXPECT_EQ(find(first, 121)->hash(), "hash-play-1");
    // No 141 record was posted: the server adds it to the replies when a batch holds a new local
    // game. Its first number is the count of games so far.
    ASSERT_NE(find(first, 141), nullptr);
    EXPECT_EQ(find(first, 141)->datas, AmfValue("1,24"));

    // The answer was lost; the client posts the same records again.
    auto again = post(batch);
    // A second application would take another heart, leaving 3. The coins alone would not show it,
    // since the two records cancel out.
    ASSERT_TRUE(again.userinfoVo);
    EXPECT_EQ(again.userinfoVo->coin, first.userinfoVo->coin);
    EXPECT_EQ(again.userinfoVo->heart, 4);
    ASSERT_NE(find(again, 121), nullptr);
    EXPECT_EQ(find(again, 121)->hash(), "hash-play-1");
    EXPECT_EQ(find(again, 141), nullptr);  // nothing new was played

    // A log-in carrying one of them applies nothing either.
    auto login = device->login(list({batch[0]})).as<billiard::LoginVo>();
    ASSERT_TRUE(login && login->userinfoVo);
    EXPECT_EQ(login->userinfoVo->coin, first.userinfoVo->coin);
}

TEST_F(SyncFixture, TheLocalGameCountComesBackAsRecord141) {
    std::vector<AmfValue> plays;
    // Two games in room 100101 and one of type 111 in the friend room all add to the count, but
    // only the first two cost a bet: 1000 - 50 = 950. The index in the hash keeps the three from
    // being taken for repeats.
    for (int i = 0; i < 3; ++i)
        plays.push_back(syncRecord(i == 2 ? 111 : 121, AmfValue(), "play-" + std::to_string(i),
                                   i == 2 ? "109901" : "100101"));
    auto r = post(plays);
    ASSERT_NE(find(r, 141), nullptr);
    EXPECT_EQ(find(r, 141)->datas, AmfValue("3,24"));
    EXPECT_EQ(r.userinfoVo->coin, 1000 - 25 - 25);  // the friend room has no bet
    // A new day starts the count again.
    lobby.clock.advance(86400000);
    // A day unused ends the session: the client logs in again.
    ASSERT_EQ(device->login().command, 0);
    // Three games were counted the day before, so a count of 1 shows the restart; without it the
    // reply would begin with 4.
    auto next = post({syncRecord(121, AmfValue(), "play-next-day", "100101")});
    EXPECT_EQ(find(next, 141)->datas, AmfValue("1,24"));
    // every log-in tells the count too
    auto login = device->login().as<billiard::LoginVo>();
    // The log-in answer is another type than find() accepts, so its records are searched by hand.
    // No records were sent with this log-in, so the count does not depend on a new game.
    bool seen = false;
    for (const auto& s : login->syncDatas)
        seen = seen || (s && s->dataType == 141 && s->datas == AmfValue("1,24"));
    EXPECT_TRUE(seen);
}

TEST_F(SyncFixture, EachTypeHasTheEffectTheClientApplied) {
    // Expected account state after one record on a new account. A refused record keeps 1000 coins
    // and 10 diamonds, while the 152 forfeit gives 1000 - 600 = 400. In the 507 row the pair 4,1
    // takes one of the first aim tool and 6,2 two of the third, so {1, 2, 3} becomes {0, 2, 1}.
    struct Case {
        const char* what;
        AmfValue record;
        int32_t coins, diamonds;
        std::vector<int32_t> aimTools;
    };
    const Case cases[] = {
        {"give-up 151 takes nothing", syncRecord(151, AmfValue("100101;0,0,0"), "g151"), 1000, 10, {1, 2, 3}},
        {"give-up 152 takes the forfeit",
         syncRecord(152, AmfValue("100801,600;0,0,0"), "g152"),
         400,
         10,
         {1, 2, 3}},
        {"forfeit past any multiple is refused",
         syncRecord(152, AmfValue("100801,99999999;0,0,0"), "g152x"),
         1000,
         10,
         {1, 2, 3}},
        {"forfeit of an unknown room is refused",
         syncRecord(152, AmfValue("999999,10;0,0,0"), "g152y"),
         1000,
         10,
         {1, 2, 3}},
        {"a lost game takes its stake",
         syncRecord(221, gameRecord("100101", -3), "r221", "100101", -25),
         975,
         10,
         {1, 2, 3}},
        {"a win above the stake is refused",
         syncRecord(221, gameRecord("100101", 1), "r221x", "100101", 5000, true),
         1000,
         10,
         {1, 2, 3}},
        {"multiple mode moves the stake times the multiple",
         syncRecord(231, gameRecord("100801", 1), "r231", "100801", 300, true),
         1300,
         10,
         {1, 2, 3}},
        {"a time-mode record moves no coins",
         syncRecord(201, gameRecord("119806", 0), "r201", "119806", 500),
         1000,
         10,
         {1, 2, 3}},
        {"feed post 401 pays its diamonds",
         syncRecord(401, AmfValue("post-id"), "f401"),
         1000,
         12,
         {1, 2, 3}},
        {"feed post 404 pays none", syncRecord(404, AmfValue("post-id"), "f404"), 1000, 10, {1, 2, 3}},
        {"normal task 1 done pays 100 coins", syncRecord(301, AmfValue("1,1"), "t301"), 1100, 10, {1, 2, 3}},
        {"a task that is not the current one pays nothing",
         syncRecord(301, AmfValue("5,1"), "t301x"),
         1000,
         10,
         {1, 2, 3}},
        {"daily task 2 is not current yet",
         syncRecord(302, AmfValue("2,2,1700000000"), "t302"),
         1000,
         10,
         {1, 2, 3}},
        {"aim tools used in a trick", syncRecord(507, AmfValue("17;4,1;6,2"), "a507"), 1000, 10, {0, 2, 1}},
        {"an unknown type changes nothing", syncRecord(999, AmfValue("x"), "u999"), 1000, 10, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // The description is part of the device id, so it must be unique in the table; two equal
        // ones would share an account and add up their effects.
        TestDevice fresh(lobby.port, std::string("device-") + c.what);
        ASSERT_EQ(fresh.login().command, 0);
        auto a = fresh.call("otherRomting", "postSyncDatas191", {list({c.record})});
        ASSERT_EQ(a.command, 0) << c.what;
        auto r = billiard::ReturnSyncDataVo::fromAmf(a.message);
        ASSERT_TRUE(r.userinfoVo) << c.what;
        EXPECT_EQ(r.userinfoVo->coin, c.coins) << c.what;
        EXPECT_EQ(r.userinfoVo->diamond, c.diamonds) << c.what;
        EXPECT_EQ(r.userinfoVo->aimTools, c.aimTools) << c.what;
        // Refused and unknown records are answered as well. Exactly one reply also means no 141
        // record was added, as none of these types starts a local game.
        EXPECT_EQ(r.syncDatas.size(), 1u) << c.what;  // every processed record is answered
    }
}

TEST_F(SyncFixture, TaskChainsMoveOnOnTheServerToo) {
    // The record holds the task id and a done flag. Finishing task 1 makes 2 the current task and
    // sets its progress to 0.
    auto r = post({syncRecord(301, AmfValue("1,1"), "task-1")});
    EXPECT_EQ(r.userinfoVo->normalTaskId, 2);
    EXPECT_EQ(r.userinfoVo->normalTaskVal, 0);
    EXPECT_EQ(r.userinfoVo->exp, 2);
    // With the flag at 0 the task is only in progress, so the chain must stay at 2.
    r = post({syncRecord(301, AmfValue("2,0"), "task-2-progress")});
    EXPECT_EQ(r.userinfoVo->normalTaskId, 2);
    r = post({syncRecord(302, AmfValue("1,3,1700000000"), "daily-1")});
    EXPECT_EQ(r.userinfoVo->dailyTaskId, 2);
    // Normal task 1 paid 100 and daily task 1 paid 150; the progress record in between paid
    // nothing.
    EXPECT_EQ(r.userinfoVo->coin, 1000 + 100 + 150);
}

TEST_F(SyncFixture, TrickAndReviewRecordsAnswerTheirNewIds) {
    billiard::TrickServerDetailVo trick;
    trick.trickType = 2;
    trick.trickTitle = "t";
    trick.shotLimit = 2;
    trick.options = R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})";
    trick.ballsStr = "0,1;1,1;" + std::string(64, '0');
    auto r = post({syncRecord(501, write(trick), "trick-save")});
    ASSERT_NE(find(r, 501), nullptr);
    // The type is checked before asInt() reads the value, and the id is then needed to publish the
    // same trick.
    ASSERT_EQ(find(r, 501)->datas.type(), AmfValue::Type::Integer);
    const int32_t id = find(r, 501)->datas.asInt();
    EXPECT_GT(id, 0);
    // Publishing refers to the saved trick by the id the server gave, and the reply must repeat
    // that id instead of making a new one.
    trick.id = id;
    trick.reviewType = 2;
    trick.shotsStr = "0;50;" + std::string(128, '0');
    r = post({syncRecord(503, write(trick), "trick-publish")});
    EXPECT_EQ(find(r, 503)->datas, AmfValue(id));
    // A copy with the id reset and an unreadable layout. The record is still answered, with 0 in
    // place of an id.
    billiard::TrickServerDetailVo broken = trick;
    broken.id = -1;
    broken.ballsStr = "not a layout";
    r = post({syncRecord(501, write(broken), "trick-broken")});
    EXPECT_EQ(find(r, 501)->datas, AmfValue(int32_t(0)));

    billiard::GameReviewAddVo review;
    review.oppoId = "1";
    review.gameDatas = "balls:shots:pockets";
    review.specDatas = "12:1:1:0";
    r = post({syncRecord(703, write(review), "review-hash")});
    ASSERT_NE(find(r, 703), nullptr);
    EXPECT_GT(find(r, 703)->datas.toNumber(), 0);
    // Counting through another call shows that the review was stored and not just given a number.
    EXPECT_EQ(device->call("gameReviewRemoting", "countMyRecordVos").message, AmfValue(int32_t(1)));
}

TEST_F(SyncFixture, RecordsWithoutAHashOrThatAreNoRecordsAreDropped) {
    // Built by hand because the tests' syncRecord() calls pass a hash. Applied, this record would
    // cost the bet of 25, so an unchanged 1000 shows it was dropped.
    billiard::SyncDatasVo noHash;
    noHash.dataType = 121;
    noHash.roomType = "100101";
    auto r = post({write(noHash), AmfValue("not a record"), AmfValue(int32_t(5))});
    // Dropped records get no reply at all, unlike a record of unknown type with a hash, which is
    // answered without effect.
    EXPECT_TRUE(r.syncDatas.empty());
    EXPECT_EQ(r.userinfoVo->coin, 1000);
    EXPECT_TRUE(lobby.logged("without a usable hash"));
}

TEST_F(SyncFixture, TheShopLoadCarriesRecordsLikeAPost) {
    auto a = device->call("shopRomting", "getShopVo1502",
                          {list({syncRecord(121, AmfValue(), "via-shop", "100101")})});
    ASSERT_EQ(a.command, 0);
    auto shop = a.as<billiard::ShopWithCuesVo>();
    ASSERT_TRUE(shop && shop->userinfoVo);
    // Entering the room costs its bet before the shop is answered, so the user info already shows
    // 1000 - 25 = 975.
    EXPECT_EQ(shop->userinfoVo->coin, 975);
    ASSERT_FALSE(shop->syncDatas.empty());
    EXPECT_FALSE(shop->goldenCoins.empty());
    EXPECT_FALSE(shop->aimTools.empty());
    EXPECT_FALSE(shop->cues.empty());
    ASSERT_TRUE(shop->heart);
    EXPECT_EQ(shop->heart->type, 9);
    // The hash was used up by the shop load, so posting it again must not take a second 25 and
    // leave 950.
    EXPECT_EQ(post({syncRecord(121, AmfValue(), "via-shop", "100101")}).userinfoVo->coin, 975);
}

}  // namespace
