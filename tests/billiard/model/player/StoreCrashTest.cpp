#include <cstdlib>
#include <filesystem>
#include <random>

#include "PlayerFixture.h"
#include "billiard/model/player/DatabasePlayerStore.h"
#include "platform/store/StoreDatabase.h"

using namespace billiard;
using namespace billiard::testing;
using Strings = std::vector<std::string>;

namespace {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("orvanta-player-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

std::shared_ptr<platform::StoreDatabase> openDb(const TempDir& dir) {
    platform::StoreOptions o;
    o.dataDir = dir.path;
    o.keySource = std::make_shared<platform::FixedKeySource>(platform::StoreKey{});
    std::string err;
    auto db = platform::StoreDatabase::open(o, &err);
    EXPECT_TRUE(db) << err;
    return db;
}

}  // namespace

// Records queued and in flight when the process dies without shutting down: the next start reads
// them back from disk, owners and data intact, and posts them with its first carrying call.
TEST_F(PlayerFixture, QueuedRecordsSurviveACrashOnDisk) {
    TempDir dir;
    {
        auto db = openDb(dir);
        ASSERT_TRUE(db);
        store.reset();
        player = std::make_shared<PlayerProxy>(std::make_shared<DatabasePlayerStore>(db), env());
        facade().registerProxy(player);
        player->initLocalSelf();
        player->addSyncDatas({record(152, RemoteValue(std::string("200001,600;0,0,0")), "A"),
                              record(231, RemoteValue(), "B")});
        player->addSyncDatas({record(151, RemoteValue(std::string("200001;0,0,0")), "C")});
        EXPECT_EQ(player->postedSyncDataHashs().size(), 3u);  // A and B sent, C in a post waiting its turn
        EXPECT_EQ(server->count(), 1u);
        // The process ends here: no answer, no clean shut-down of the proxy or the client.
        facade().clear();
        player.reset();
    }
    RemotingClient::destroy();
    auto db = openDb(dir);
    ASSERT_TRUE(db);
    player = std::make_shared<PlayerProxy>(std::make_shared<DatabasePlayerStore>(db), env());
    player->initLocalSelf();
    auto stored = player->storedSyncDatas();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]->datasText(), "200001,600;0,0,0");
    EXPECT_EQ(stored[2]->ownerUserId, "2001");
    std::vector<std::string> ids;
    ASSERT_TRUE(player->getSyncDatasToPostServer(ids).has_value());
    EXPECT_EQ(ids, (Strings{"A", "B", "C"}));

    // Confirmed records leave the disk too.
    player->updateSelfAndClearPostedSyncDatas(nullptr, {}, ids);
    auto reopened = DatabasePlayerStore(openDb(dir));
    EXPECT_TRUE(reopened.getConfig("SYNC_DATAS").isNone());
}

// The same with the process really killed: no destructor runs, the database is never closed.
TEST_F(PlayerFixture, QueuedRecordsSurviveAKilledProcess) {
    TempDir dir;
    EXPECT_EXIT(
        {
            auto db = openDb(dir);
            auto p = std::make_shared<PlayerProxy>(std::make_shared<DatabasePlayerStore>(db), env());
            facade().registerProxy(p);
            p->initLocalSelf();
            p->addSyncDatas({record(152, RemoteValue(std::string("200001,600;0,0,0")), "A"),
                             record(231, RemoteValue(), "B")});
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
    auto db = openDb(dir);
    ASSERT_TRUE(db);
    facade().clear();
    player = std::make_shared<PlayerProxy>(std::make_shared<DatabasePlayerStore>(db), env());
    player->initLocalSelf();
    auto stored = player->storedSyncDatas();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->hash(), "A");
    EXPECT_EQ(stored[0]->datasText(), "200001,600;0,0,0");
    EXPECT_EQ(stored[1]->hash(), "B");
    EXPECT_EQ(stored[1]->ownerUserId, "2001");
}

// A write the database refused is not left to the next queued record: the queue reaches the disk
// once the database takes writes again, before the process dies.
TEST_F(PlayerFixture, ARefusedQueueWriteReachesTheDiskBeforeAKill) {
    TempDir dir;
    EXPECT_EXIT(
        {
            auto db = openDb(dir);
            auto p = std::make_shared<PlayerProxy>(std::make_shared<DatabasePlayerStore>(db), env());
            facade().registerProxy(p);
            p->initLocalSelf();
            db->setQueryOnly(true);
            p->addSyncDatas({record(151, RemoteValue(std::string("200001;0,0,0")), "Q")});
            db->setQueryOnly(false);
            clock.advance(PlayerProxy::USER_STORE_RETRY_MS);
            timers.runDue();
            std::_Exit(p->syncQueueUnsaved() ? 1 : 7);
        },
        ::testing::ExitedWithCode(7), "");
    DatabasePlayerStore reopened(openDb(dir));
    auto items = remoteListItems(reopened.getConfig("SYNC_DATAS"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(SyncDatasVo::fromAmf(items[0])->hash(), "Q");
}

// When the database refuses the write of a bet and its record, neither reaches the disk alone:
// the coins stay taken in this run, and both are written together once the database takes writes.
TEST_F(PlayerFixture, ABetAndItsRecordThatCannotBeWrittenWaitTogether) {
    TempDir dir;
    auto db = openDb(dir);
    ASSERT_TRUE(db);
    auto settings = std::make_shared<DatabasePlayerStore>(db);
    PlayerEnv e = env();
    e.saveLocalGoldenCoin = [settings](int32_t v) { settings->setConfig("localGoldenCoin", RemoteValue(v)); };
    store.reset();
    facade().clear();
    player = std::make_shared<PlayerProxy>(std::make_shared<DatabasePlayerStore>(db), e);
    facade().registerProxy(player);
    player->initLocalSelf();

    ASSERT_TRUE(db->setQueryOnly(true));
    player->addSyncDatas({record(101, RemoteValue(), "BET", "200001")});
    EXPECT_EQ(player->getCoins(), 900);
    EXPECT_TRUE(player->syncQueueUnsaved());
    EXPECT_FALSE(errors.empty());
    {
        DatabasePlayerStore disk(openDb(dir));
        EXPECT_TRUE(disk.getConfig("localGoldenCoin").isNone());
        EXPECT_TRUE(disk.getConfig("SYNC_DATAS").isNone());
    }
    ASSERT_TRUE(db->setQueryOnly(false));
    clock.advance(PlayerProxy::USER_STORE_RETRY_MS);
    timers.runDue();
    EXPECT_FALSE(player->syncQueueUnsaved());
    DatabasePlayerStore disk(openDb(dir));
    EXPECT_EQ(remoteValueText(disk.getConfig("localGoldenCoin")), "900");
    auto items = remoteListItems(disk.getConfig("SYNC_DATAS"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(SyncDatasVo::fromAmf(items[0])->hash(), "BET");
}

TEST(DatabasePlayerStore, UserStoresAreSeparateFromTheCommonStore) {
    TempDir dir;
    DatabasePlayerStore s(openDb(dir));
    EXPECT_TRUE(s.setUserConfig("100", "CUE_SELECTED", RemoteValue(std::string("cue3"))));
    EXPECT_TRUE(s.getConfig("CUE_SELECTED").isNone());
    EXPECT_EQ(remoteValueText(*s.getUserConfig("100", "CUE_SELECTED")), "cue3");
    EXPECT_TRUE(s.getUserConfig("200", "CUE_SELECTED")->isNone());
    EXPECT_FALSE(s.getUserConfig("pool_config", "x").has_value());  // a user id never names the common store
    EXPECT_FALSE(s.setUserConfig("", "x", RemoteValue(1)));
    EXPECT_FALSE(s.setUserConfig("pool_config", "x", RemoteValue(1)));
    EXPECT_TRUE(s.setConfig("SYNC_DATAS", RemoteValue(7)));

    // both kinds are on disk for the next run
    DatabasePlayerStore reopened(openDb(dir));
    EXPECT_EQ(remoteValueText(reopened.getConfig("SYNC_DATAS")), "7");
    EXPECT_EQ(remoteValueText(*reopened.getUserConfig("100", "CUE_SELECTED")), "cue3");
}
