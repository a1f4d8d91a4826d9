// The loopback lobby's review lists: an account's recorded and shared reviews, page by page and
// counted, sharing its own reviews only, and a review to watch: one's own, or anybody's shared
// one (counting the watch); a recorded review that was never shared is its owner's alone.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"
#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/GameReviewMySharedVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"

namespace {

using lobbytest::list;
using lobbytest::syncRecord;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using lobbytest::write;
using platform::AmfValue;

constexpr const char* D = "gameReviewRemoting";

// Gives each test a fresh lobby with two logged-in accounts, so that what one account records can
// be asked for by the other.
struct ReviewsFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        owner = std::make_unique<TestDevice>(lobby.port, "device-owner");
        other = std::make_unique<TestDevice>(lobby.port, "device-other");
        ASSERT_EQ(owner->login().command, 0);
        ASSERT_EQ(other->login().command, 0);
    }
    // Posts one recorded match of the device; its new id.
    int32_t record(TestDevice& d, const std::string& specText, const std::string& hash) {
        billiard::GameReviewAddVo review;
        review.oppoId = "9";
        review.oppoUsername = "Oppo";
        // The hash is also put into the game data, so a later read shows which recording came
        // back: "mine" gives "balls:shots:pockets-mine".
        review.gameDatas = "balls:shots:pockets-" + hash;
        review.specDatas = specText;
        auto a = d.call("otherRomting", "postSyncDatas191", {list({syncRecord(703, write(review), hash)})},
                        /*secure=*/false);
        EXPECT_EQ(a.command, 0);
        // The answer lists the synced records; the one of type 703, the type posted, carries the
        // new review's id as a number.
        for (const auto& s : billiard::ReturnSyncDataVo::fromAmf(a.message).syncDatas)
            if (s && s->dataType == 703) return int32_t(s->datas.toNumber());
        // 0 means that no id came back. Callers that need a real id check that it is above 0.
        return 0;
    }
    std::vector<uint32_t> ids(const lobbytest::Answer& a) {
        std::vector<uint32_t> out;
        for (const auto& item : billiard::remoteListItems(a.message)) {
            // Reading an item as the wrong class gives null, so one helper serves both the
            // recorded and the shared lists. An item of neither class becomes 0, which matches no
            // real id.
            auto r = billiard::RegServerClass::read<billiard::GameReviewMyRecordVo>(item);
            auto s = billiard::RegServerClass::read<billiard::GameReviewMySharedVo>(item);
            out.push_back(r ? r->id : s ? s->id : 0);
        }
        return out;
    }
    // Gives null when the lobby answers with nothing, so tests check for a refusal with
    // EXPECT_FALSE.
    std::shared_ptr<billiard::GameReviewFullVo> detail(TestDevice& d, int32_t id) {
        return d.call(D, "getRecordDetailToShow", {AmfValue(id)}).as<billiard::GameReviewFullVo>();
    }

    TestLobby lobby;
    std::unique_ptr<TestDevice> owner, other;
};

TEST_F(ReviewsFixture, RecordedReviewsAreListedNewestFirstAndCounted) {
    // Nine recordings with pages of seven give one full page and a rest of two.
    std::vector<int32_t> made;
    for (int i = 0; i < 9; ++i)
        made.push_back(record(*owner, "1" + std::to_string(i) + ":1:1:0::", "h" + std::to_string(i)));
    // A recording of the second account, which must not show up in the owner's count or pages.
    record(*other, "5:1:0:0::", "other-1");
    EXPECT_EQ(owner->call(D, "countMyRecordVos").message, AmfValue(int32_t(9)));
    EXPECT_EQ(other->call(D, "countMyRecordVos").message, AmfValue(int32_t(1)));
    auto first = ids(owner->call(D, "getMyRecordVos", {AmfValue(int32_t(0)), AmfValue(int32_t(7))}));
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first.front(), uint32_t(made.back()));
    // The arguments are the offset and the page size. Offset 7 skips the recordings 8 down to 2,
    // which leaves 1 and then 0.
    auto second = ids(owner->call(D, "getMyRecordVos", {AmfValue(int32_t(7)), AmfValue(int32_t(7))}));
    EXPECT_EQ(second, (std::vector<uint32_t>{uint32_t(made[1]), uint32_t(made[0])}));
    // An offset equal to the count gives an empty list.
    EXPECT_TRUE(ids(owner->call(D, "getMyRecordVos", {AmfValue(int32_t(9)), AmfValue(int32_t(7))})).empty());
    auto entry = billiard::RegServerClass::read<billiard::GameReviewMyRecordVo>(
        billiard::remoteListItems(
            owner->call(D, "getMyRecordVos", {AmfValue(int32_t(0)), AmfValue(int32_t(1))}).message)
            .at(0));
    ASSERT_TRUE(entry);
    // The newest recording was made with i = 8, so its text begins with "18".
    EXPECT_EQ(entry->specDatas, "18:1:1:0::");
    EXPECT_EQ(entry->oppoUsername, "Oppo");
    // Status 1 belongs to a recording that was not shared; after sharing it is 2.
    EXPECT_EQ(entry->status, 1);
    EXPECT_TRUE(entry->createdAt);
    EXPECT_EQ(owner->call(D, "countMyShared").message, AmfValue(int32_t(0)));
}

TEST_F(ReviewsFixture, AnUnsharedRecordingIsOnlyItsOwners) {
    const int32_t id = record(*owner, "12:1:1:0::", "mine");
    ASSERT_GT(id, 0);
    auto own = detail(*owner, id);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->id, uint32_t(id));
    EXPECT_EQ(own->reviewType, 1);
    EXPECT_EQ(own->gameDatas.value_or(""), "balls:shots:pockets-mine");
    // Another account guessing the id gets nothing, and so does an id nobody has.
    auto guessed = other->call(D, "getRecordDetailToShow", {AmfValue(id)});
    // The refusal is an ordinary answer with an empty message and not an error code, so the caller
    // cannot tell another account's recording from an id that does not exist.
    EXPECT_EQ(guessed.command, 0);
    EXPECT_TRUE(guessed.message.isNone());
    // Only one recording was made, so an id 100 higher belongs to nobody.
    EXPECT_FALSE(detail(*other, id + 100));
    EXPECT_FALSE(detail(*owner, -1));
}

TEST_F(ReviewsFixture, ASharedCopyIsAnybodysAndCountsItsWatches) {
    const int32_t id = record(*owner, "12:1:1:0::", "to-share");
    // Sharing someone else's review is refused.
    EXPECT_EQ(
        other->call(D, "addShareGameReview", {AmfValue(id), AmfValue("g"), AmfValue("4:2:0:0:1:x")}).message,
        AmfValue(int32_t(0)));
    auto answer =
        owner->call(D, "addShareGameReview", {AmfValue(id), AmfValue("g2"), AmfValue("4:2:0:0:1:x")});
    ASSERT_EQ(answer.command, 0);
    const int32_t share = int32_t(answer.message.toNumber());
    // The shared copy is a review of its own with a higher id. From here on, id means the private
    // recording and share the public copy, and both go through the same detail call.
    ASSERT_GT(share, id);
    EXPECT_EQ(owner->call(D, "countMyShared").message, AmfValue(int32_t(1)));
    auto shared = billiard::RegServerClass::read<billiard::GameReviewMySharedVo>(
        billiard::remoteListItems(
            owner->call(D, "getMySharedVos", {AmfValue(int32_t(0)), AmfValue(int32_t(7))}).message)
            .at(0));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->id, uint32_t(share));
    EXPECT_EQ(shared->sourceId, uint32_t(id));
    // The copy carries the texts passed when sharing, not those of the recording, which had
    // "12:1:1:0::".
    EXPECT_EQ(shared->specDatas, "4:2:0:0:1:x");
    // The recording is marked shared but stays its owner's alone.
    auto rec = billiard::RegServerClass::read<billiard::GameReviewMyRecordVo>(
        billiard::remoteListItems(
            owner->call(D, "getMyRecordVos", {AmfValue(int32_t(0)), AmfValue(int32_t(7))}).message)
            .at(0));
    EXPECT_EQ(rec->status, 2);
    // Sharing opens only the copy: the other account still gets nothing for the recording's id.
    EXPECT_FALSE(detail(*other, id));
    auto watched = detail(*other, share);
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->reviewType, 2);
    EXPECT_EQ(watched->gameDatas.value_or(""), "g2");
    // The answer already includes the watch it has just counted.
    EXPECT_EQ(watched->watchCount, 1u);
    // One watch goes into one of the two counts. The sum is checked, so the test does not depend
    // on which kind of viewer the device counts as.
    EXPECT_EQ(watched->guestWatchCount + watched->socialWatchCount, 1u);
    // The owner's own look does not count, nor the same viewer coming back.
    EXPECT_EQ(detail(*owner, share)->watchCount, 1u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(detail(*other, share)->watchCount, 1u);
    // Empty texts share nothing.
    EXPECT_EQ(owner->call(D, "addShareGameReview", {AmfValue(id), AmfValue(""), AmfValue("x")}).message,
              AmfValue(int32_t(0)));
}

// A device raises a bounded number of watch counts a day, however many accounts it uses.
TEST(LobbyReviewWatches, ADeviceRaisesABoundedNumberOfWatchCountsADay) {
    TestLobby lobby;
    // Set before start(), like the other options. Two counts a day against three shared reviews
    // makes the third watch the one over the limit.
    lobby.options.limits.watchesPerDay = 2;
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice owner(lobby.port, "watch-owner"), viewer(lobby.port, "watch-viewer");
    ASSERT_EQ(owner.login().command, 0);
    ASSERT_EQ(viewer.login().command, 0);
    std::vector<int32_t> shared;
    for (int i = 0; i < 3; ++i) {
        billiard::GameReviewAddVo review;
        review.oppoId = "9";
        review.gameDatas = "g" + std::to_string(i);
        review.specDatas = "1:1:1:0::";
        auto a = owner.call("otherRomting", "postSyncDatas191",
                            {list({syncRecord(703, write(review), "w" + std::to_string(i))})}, false);
        // Stays 0 if the answer has no record of type 703, and sharing review 0 would then fail
        // the counts below.
        int32_t id = 0;
        for (const auto& s : billiard::ReturnSyncDataVo::fromAmf(a.message).syncDatas)
            if (s && s->dataType == 703) id = int32_t(s->datas.toNumber());
        auto share =
            owner.call(D, "addShareGameReview", {AmfValue(id), AmfValue("g"), AmfValue("1:2:0:0:1:x")});
        shared.push_back(int32_t(share.message.toNumber()));
    }
    std::vector<uint32_t> counts;
    // The reviews are watched in the order they were shared. The third is still delivered over the
    // limit; only its count stays 0.
    for (int32_t id : shared)
        counts.push_back(viewer.call(D, "getRecordDetailToShow", {AmfValue(id)})
                             .as<billiard::GameReviewFullVo>()
                             ->watchCount);
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 0}));
    // 86400000 ms is one day on the lobby's test clock, so the limit starts anew without waiting.
    lobby.clock.advance(86400000);
    ASSERT_EQ(viewer.login().command, 0);
    // The review that went uncounted the day before now rises from 0 to 1.
    EXPECT_EQ(viewer.call(D, "getRecordDetailToShow", {AmfValue(shared[2])})
                  .as<billiard::GameReviewFullVo>()
                  ->watchCount,
              1u)
        << "a new day";
}

}  // namespace
