// The author's own calls on a trick: saving again, fetching its layout to edit and copying an
// in-game trick are refused for anybody else's trick.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"
#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"
#include "server/lobby/TrickStore.h"

namespace {

using lobbytest::list;
using lobbytest::syncRecord;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using lobbytest::write;
using platform::AmfValue;

const std::string kBalls = "0,1;1,1;" + std::string(64, '0');
// Differs from kBalls only in the first entry ("0,2" instead of "0,1"), enough to show which
// layout is stored.
const std::string kOtherBalls = "0,2;1,1;" + std::string(64, '0');

// Two devices with different ids log in to the same lobby and so act as two separate players, each
// with its own session cookie.
struct TwoAuthors : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        a = std::make_unique<TestDevice>(lobby.port, "device-author-a");
        b = std::make_unique<TestDevice>(lobby.port, "device-author-b");
        ASSERT_EQ(a->login().command, 0);
        ASSERT_EQ(b->login().command, 0);
    }
    static billiard::ReturnSyncDataVo post(TestDevice& d, std::vector<AmfValue> records) {
        auto r = d.call("otherRomting", "postSyncDatas191", {list(std::move(records))}, /*secure=*/false);
        EXPECT_EQ(r.command, 0);
        return billiard::ReturnSyncDataVo::fromAmf(r.message);
    }
    // An id of -1 is used for a trick that is not saved yet; an update passes the id the lobby
    // gave out.
    static billiard::TrickServerDetailVo trick(int32_t id, const std::string& balls) {
        billiard::TrickServerDetailVo t;
        t.id = id;
        t.trickType = 2;
        t.trickTitle = "t";
        t.shotLimit = 1;
        t.options = R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})";
        t.ballsStr = balls;
        return t;
    }
    // Returns the layout, or an empty string when the answer has no such text. A refusal still
    // comes with command 0, so the empty string is the only sign of it.
    static std::string ballsToEdit(TestDevice& d, int32_t id) {
        auto r = d.call("trickshotRemoting", "getBallStrShotsStrToEdit", {AmfValue(id)}, false);
        EXPECT_EQ(r.command, 0);
        const AmfValue* balls = billiard::remoteMember(r.message, "ballsStr");
        return balls && balls->type() == AmfValue::Type::String ? balls->asString() : std::string();
    }

    TestLobby lobby;
    std::unique_ptr<TestDevice> a, b;
};

TEST_F(TwoAuthors, OnlyTheAuthorUpdatesFetchesOrCopies) {
    auto r = post(*a, {syncRecord(501, write(trick(-1, kBalls)), "a-new")});
    ASSERT_EQ(r.syncDatas.size(), 1u);
    // Record type 501 saves a new trick and answers with its id, which the 502 updates below refer
    // to.
    const int32_t id = r.syncDatas[0]->datas.asInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(ballsToEdit(*a, id), kBalls);

    // B's update of A's trick changes nothing; B cannot read its layout to edit.
    post(*b, {syncRecord(502, write(trick(id, kOtherBalls)), "b-update")});
    // Read through A, because B gets an empty string in any case and could not show whether the
    // layout was overwritten.
    EXPECT_EQ(ballsToEdit(*a, id), kBalls);
    EXPECT_EQ(ballsToEdit(*b, id), "");
    auto copy = b->call("trickshotRemoting", "copyInGameTrickshot", {AmfValue(id)}, false);
    EXPECT_EQ(copy.message, AmfValue(std::string()));

    // A's own update goes through; a trick that is not in-game is not copied.
    post(*a, {syncRecord(502, write(trick(id, kOtherBalls)), "a-update")});
    // The same update that had no effect when B sent it works for A, so B was refused as a
    // stranger and not because of the record itself.
    EXPECT_EQ(ballsToEdit(*a, id), kOtherBalls);
    // Even the author gets an empty answer here, since this trick was saved by a player. Copying
    // an in-game trick is tested on the store itself in the next test.
    copy = a->call("trickshotRemoting", "copyInGameTrickshot", {AmfValue(id)}, false);
    EXPECT_EQ(copy.message, AmfValue(std::string()));
}

// Uses TrickStore directly on an in-memory database, without a server or log-in, because addInGame
// creates the kind of trick that can be copied. The database and the clock are declared before the
// store, which works on both.
TEST(TrickStoreCopies, AnInGameTrickIsCopiedForItsOwnerOnly) {
    auto db = server::LobbyDatabase::open(":memory:");
    ASSERT_TRUE(db);
    platform::VirtualClock clock(1700000000000);
    server::TrickStore store(*db, clock);
    server::TrickDraft d{-1, 3, "title", 2, 0, R"({"gb":3,"st":1,"sio":0,"pio":1,"ynm":0})", kBalls, {}};
    const int32_t inGame = store.addInGame("owner", d);
    ASSERT_GT(inGame, 0);
    EXPECT_FALSE(store.copyInGame("someone else", inGame));
    auto copy = store.copyInGame("owner", inGame);
    ASSERT_TRUE(copy);
    // The copy is a new row with a higher id, and the original stays where it was.
    EXPECT_GT(copy->first, inGame);
    EXPECT_FALSE(copy->second.empty());
    auto row = store.find(copy->first);
    ASSERT_TRUE(row);
    // The copy belongs to the same owner, starts in state 0 and keeps the layout and options
    // unchanged.
    EXPECT_EQ(row->userId, "owner");
    EXPECT_EQ(row->state, 0);
    EXPECT_EQ(row->ballsStr, kBalls);
    EXPECT_EQ(row->options, d.options);
    // Nobody else may update the copy.
    d.id = copy->first;
    d.ballsStr = kOtherBalls;
    // An update returns 0 when it is refused; the row is then read again to make sure that nothing
    // was written despite that.
    EXPECT_EQ(store.update("someone else", d), 0);
    EXPECT_EQ(store.find(copy->first)->ballsStr, kBalls);
}

}  // namespace
