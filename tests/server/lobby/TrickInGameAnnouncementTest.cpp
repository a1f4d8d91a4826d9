// In-game tricks the lobby made for a player reach the player's device among the returned sync
// records (type 521), each once, and never another player's.
#include <gtest/gtest.h>

#include <fstream>

#include "LobbyTestSupport.h"
#include "billiard/model/data/server/LoginVo.h"
#include "server/lobby/LobbyDatabase.h"
#include "server/lobby/TrickStore.h"

namespace {

using lobbytest::list;
using lobbytest::TestDevice;
using lobbytest::TestLobby;

// The text has three fields split by semicolons: ball numbers, render types, and 32 hex digits of
// position per ball, so 64 for the two balls.
const std::string kBalls = "0,8;1,1;" + std::string(64, '0');
const std::string kShots = "0;40;" + std::string(128, '0');

// Picks the trick ids out of the type 521 records, keeping their order and any repeats, so a trick
// announced twice would show up as two entries. Null records are skipped.
std::vector<int32_t> announced(const std::vector<billiard::SyncDatasVoPtr>& records) {
    std::vector<int32_t> ids;
    for (const auto& r : records)
        if (r && r->dataType == 521) ids.push_back(r->datas.asInt());
    return ids;
}

TEST(TrickInGameAnnouncement, TheOwnersDeviceHearsOfEachInGameTrickOnce) {
    TestLobby lobby;
    // A fresh server's first guest owns one in-game trick and one of its own; somebody else owns
    // another in-game trick.
    const std::filesystem::path fixture = lobby.dir / "in-game-tricks.json";
    // The directory and the fixture have to exist before the lobby starts, because the lobby is
    // pointed at this file through its options and seeds from it.
    std::filesystem::create_directories(lobby.dir);
    auto trick = [](const std::string& key, const std::string& user, int state) {
        return "{\"key\":\"" + key + "\",\"userId\":\"" + user +
               "\",\"trickType\":1,\"trickTitle\":\"t\",\"shotLimit\":1,\"options\":\"{}\",\"state\":" +
               std::to_string(state) + ",\"ballsStr\":\"" + kBalls + "\",\"shotsStr\":\"" + kShots + "\"}";
    };
    // State 100 makes a trick an in-game one and state 0 an ordinary saved one. The order matters
    // too: ids count up from 1, so "own" gets 1, "mine" 2 and "theirs" 3.
    std::ofstream(fixture) << "{\"tricks\":[" << trick("own", "2000001", 0) << ","
                           << trick("mine", "2000001", 100) << "," << trick("theirs", "9000001", 100) << "]}";
    lobby.options.seedTricksFile = fixture;
    ASSERT_TRUE(lobby.start()) << lobby.startError;

    TestDevice device(lobby.port, "in-game-owner");
    auto first = device.login().as<billiard::LoginVo>();
    ASSERT_TRUE(first && first->userinfoVo);
    // The fixture names its owner by this literal id, so the checks below mean something only if
    // the first guest really receives it.
    ASSERT_EQ(first->userinfoVo->userId, "2000001");
    EXPECT_EQ(announced(first->syncDatas), std::vector<int32_t>{2}) << "the trick of key mine";

    // Announced once: neither the queue's next post nor a later log-in names it again.
    auto post = billiard::ReturnSyncDataVo::fromAmf(
        device.call("otherRomting", "postSyncDatas191", {list({})}, false).message);
    // The post carries no records of its own, so whatever came back would have been added by the
    // lobby.
    EXPECT_TRUE(announced(post.syncDatas).empty());
    auto again = device.login().as<billiard::LoginVo>();
    ASSERT_TRUE(again);
    EXPECT_TRUE(announced(again->syncDatas).empty());

    TestDevice other(lobby.port, "in-game-other");
    auto otherLogin = other.login().as<billiard::LoginVo>();
    ASSERT_TRUE(otherLogin);
    // The second guest owns none of the three tricks, so neither "mine" nor "theirs" may turn up
    // here.
    EXPECT_TRUE(announced(otherLogin->syncDatas).empty());
}

TEST(TrickInGameAnnouncement, OnlyInGameTricksStillInGameAreTaken) {
    auto db = server::LobbyDatabase::open(":memory:");
    ASSERT_TRUE(db);
    platform::VirtualClock clock(lobbytest::kStartMs);
    server::TrickStore store(*db, clock);
    server::TrickDraft d{-1, 1, "t", 1, 0, R"({"gb":1})", kBalls, kShots};
    const int32_t own = store.add("7", d);
    // Three in-game tricks start out alike; the next two calls take one out of the in-game state
    // and delete another, leaving only the first to be announced.
    const int32_t first = store.addInGame("7", d), published = store.addInGame("7", d),
                  gone = store.addInGame("7", d);
    ASSERT_TRUE(store.publishInGame("7", published, 2));
    ASSERT_TRUE(store.remove("7", gone));
    EXPECT_GT(own, 0);
    // Player 8 asks before the owner does, which also shows that a stranger's call does not use up
    // the announcement meant for player 7.
    EXPECT_EQ(store.takeUnannouncedInGame("8"), std::vector<int32_t>{});
    // Taking both returns the ids and marks them as announced, so the same call straight
    // afterwards comes back empty.
    EXPECT_EQ(store.takeUnannouncedInGame("7"), std::vector<int32_t>{first});
    EXPECT_EQ(store.takeUnannouncedInGame("7"), std::vector<int32_t>{});
    // The mark belongs to the trick, not to the player: a trick added after an earlier take is
    // still reported, and without the first one.
    const int32_t later = store.addInGame("7", d);
    EXPECT_EQ(store.takeUnannouncedInGame("7"), std::vector<int32_t>{later});
}

}  // namespace
