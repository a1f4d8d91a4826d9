// The editors' queue of tricks awaiting review as the lobby answers it, and the verdict on one.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"
#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/utils/GameDataUtils.h"

namespace {

using lobbytest::list;
using lobbytest::syncRecord;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using lobbytest::write;
using platform::AmfValue;

TEST(TrickEditorQueue, AnEditorListsTheTricksAwaitingReviewAndPublishesOne) {
    TestLobby lobby;
    // With this option on, a publication waits for an editor instead of being listed at once. The
    // count of two in the queue below depends on it.
    lobby.options.trickPrePublish = true;
    lobby.options.seedTricksFile =
        std::filesystem::path(ORVANTA_SOURCE_DIR) / "apps/orvanta-lobby/dev-tricks.json";
    ASSERT_TRUE(lobby.start()) << lobby.startError;
    TestDevice author(lobby.port, "queue-author");
    ASSERT_EQ(author.login().command, 0);
    billiard::TrickServerDetailVo trick;
    // An id of -1 marks a trick not stored yet, so the lobby assigns one and sends it back.
    trick.id = -1;
    trick.trickType = 1;
    trick.trickTitle = "Awaiting";
    trick.shotLimit = 1;
    trick.options = R"({"gb":1})";
    // Balls 0 and 8, both of render type 1, then 64 hex digits: two balls with two doubles of 16
    // digits each, all zero, so both lie at (0, 0).
    trick.ballsStr = "0,8;1,1;" + std::string(64, '0');
    trick.shotsStr = "0;40;" + std::string(128, '0');
    trick.reviewType = 2;
    auto posted = billiard::ReturnSyncDataVo::fromAmf(
        author.call("otherRomting", "postSyncDatas191", {list({syncRecord(503, write(trick), "publish")})})
            .message);
    ASSERT_EQ(posted.syncDatas.size(), 1u);
    // The returned record carries the new trick's id as its data. The verdict and the final lookup
    // both address the trick by it.
    const int32_t id = posted.syncDatas[0]->datas.asInt();
    ASSERT_GT(id, 0);

    TestDevice editor(lobby.port, "queue-editor");
    // This device logs in through Facebook, where the author used the plain log-in. The same
    // verdict call is refused for the author and accepted here.
    ASSERT_EQ(editor.facebookLogin("fb-token-one").command, 0);
    auto queue = editor.call("trickshotRemoting", "getUnReviewTrickList", {}, false);
    ASSERT_EQ(queue.command, 0);
    // The seeded trick awaiting review and the new publication.
    EXPECT_EQ(billiard::remoteListItems(queue.message).size(), 2u);
    // Only the editor's verdict counts; it publishes the trick with the editor's rating.
    auto refused =
        author.call("trickshotRemoting", "setEditorState", {AmfValue(id), AmfValue(4), AmfValue(12)}, false);
    // The refusal comes back as a plain 0 and must leave the trick waiting, or the editor's call
    // after it would have nothing to decide.
    EXPECT_EQ(refused.message, AmfValue(int32_t(0)));
    auto done =
        editor.call("trickshotRemoting", "setEditorState", {AmfValue(id), AmfValue(4), AmfValue(12)}, false);
    EXPECT_EQ(done.message, AmfValue(int32_t(1)));
    queue = editor.call("trickshotRemoting", "getUnReviewTrickList", {}, false);
    // Two were waiting and one got its verdict, so one is left.
    EXPECT_EQ(billiard::remoteListItems(queue.message).size(), 1u);
    auto row = billiard::GameDataUtils::trickTransferStringListToVo(
        editor.call("trickshotRemoting", "getTrickServerInfoById1109", {AmfValue(id)}, false).message);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, 1);
    // The rating and its count are the second and third arguments of the verdict, 4 and 12, stored
    // as given.
    EXPECT_EQ(row->rate, 4);
    EXPECT_EQ(row->rateCount, 12);
}

}  // namespace
