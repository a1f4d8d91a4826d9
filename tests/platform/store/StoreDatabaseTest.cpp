/*
 * Drives the on-disk key-value store through its public calls, then checks the outcome from
 * outside: by opening it again, by searching the raw bytes in the data folder, or by changing the
 * SQLite file over a second, raw connection. The fixture supplies one folder, one fixed key and
 * one log list, which every database opened in the same test shares. Inner blocks matter
 * throughout: their end drops the store and database handles, and closing is itself a step that
 * writes pending values. Failed writes are produced by switching a connection to query-only and
 * back, which leaves the file intact. The key file and path tests work without the fixture.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/amf/Amf3Codec.h"
#include "platform/amf/ClassAliasRegistry.h"
#include "platform/store/StoreDatabase.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The round-trip test builds this with a braced list, so it has to stay an aggregate and the field
// order matters there. The names used in the encoded value come from the registration instead.
struct ServerInfo {
    std::string serverAddr;
    std::string lang;
    std::string cdn;
};

// Long and distinctive, so a search of raw disk bytes cannot hit it by chance. The same text is
// written both as a protected and as an unprotected value.
const char* kToken = "EAABsecretTOKEN0123456789";

// The logger given to each database captures the fixture, so no database may outlive it. The tests
// keep their handles as locals, which are gone before the fixture is destroyed.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and neighbouring tests out of each
        // other's files.
        _dir = fs::temp_directory_path() / ("orv_store_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that crashed earlier may have left rows under the same
        // name. The folder is only removed here, not created: opening a database has to make it.
        fs::remove_all(_dir);
        StoreKey k{};
        // Bytes 1, 8, 15 and so on, cut to eight bits. The key is the same at each opening, so
        // what one database seals the next can read.
        for (size_t i = 0; i < k.size(); ++i) k[i] = uint8_t(i * 7 + 1);
        _key = std::make_shared<FixedKeySource>(k);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Opens the database on the test's folder, with the fixture's key unless another source is
    // passed. Protected keys and logger are set before the database is handed out, so no store is
    // read before both are in place. It can be called while an earlier database is still open,
    // which gives a second connection to the same file.
    std::shared_ptr<StoreDatabase> openDb(std::shared_ptr<StoreKeySource> keys = nullptr) {
        StoreOptions o;
        o.dataDir = _dir;
        o.keySource = keys ? keys : _key;
        std::string err;
        auto db = StoreDatabase::open(o, &err);
        EXPECT_TRUE(db) << err;
        db->setProtectedKeys({"facebookMobileAccessToken", "weiboAccessToken", "QQ_OPEN_KEY"});
        db->setLogger([this](const std::string& l) { _log.push_back(l); });
        return db;
    }

    static std::string readBytes(const fs::path& p) {
        // Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an
        // empty string.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every byte the store left on disk, journal files included.
    std::string diskBytes() {
        std::string all;
        // Directory order is unspecified and the files are joined without a separator, so the
        // result is good for searching a text, not for offsets or comparison.
        for (auto& e : fs::directory_iterator(_dir)) {
            std::ifstream in(e.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }

    fs::path _dir;
    std::shared_ptr<FixedKeySource> _key;
    // Lines from every database of the test, oldest first. A test interested in one opening clears
    // the list beforehand or looks only at the first or last line.
    std::vector<std::string> _log;
};

}  // namespace

TEST_F(StoreTest, TypedRecordsSurviveClosingAndReopening) {
    ClassAliasRegistry reg;
    reg.registerClass<ServerInfo>(
        "ServerInfo", {amfField("serverAddr", &ServerInfo::serverAddr), amfField("lang", &ServerInfo::lang),
                       amfField("cdn", &ServerInfo::cdn)});
    {
        // Both handles end with this block, so the checks after it read from the file and not from
        // values held in memory.
        auto db = openDb();
        auto s = db->store("pool_config");
        ASSERT_TRUE(s->set("serverDomainV2", reg.toAmf(ServerInfo{"lobby.example", "zh-CN", "cdn.example"})));
        auto rec = makeAmfObject();
        rec->set("date", 1.5e12);
        rec->set("balls", makeAmfArray({int32_t(1), int32_t(2)}));
        ASSERT_TRUE(s->set("_CN_LOCAL_GAME_DATA", AmfValue(rec)));
        ASSERT_TRUE(s->set("mute", true));
        // AMF3 integers are signed 29-bit, at most 268435455, and 312000000 is above that. The
        // reading side therefore compares it as a number and not as an int32 value.
        ASSERT_TRUE(s->set("_CN_RATE_DATA", int32_t(312000000)));
    }
    auto db = openDb();
    auto s = db->store("pool_config");
    auto info = reg.fromAmf<ServerInfo>(s->get("serverDomainV2").value());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->lang, "zh-CN");
    EXPECT_EQ(info->cdn, "cdn.example");
    auto game = s->get("_CN_LOCAL_GAME_DATA").value();
    EXPECT_EQ(game.asObject()->get("date")->asDouble(), 1.5e12);
    EXPECT_EQ(s->get("mute").value(), AmfValue(true));
    // past 29 bits an integer travels as a double of the same value
    EXPECT_EQ(s->get("_CN_RATE_DATA").value().toNumber(), 312000000.0);
}

TEST_F(StoreTest, NoValueMakesTheKeyAbsent) {
    {
        // The database handle is a temporary, so the store has to go on working after its caller
        // has dropped the database.
        auto s = openDb()->store("pool_config");
        EXPECT_FALSE(s->get("never"));
        ASSERT_TRUE(s->set("a", std::string("x")));
        ASSERT_TRUE(s->set("b", std::string("y")));
        // Both ways of removing a key act on one that already has a row, so the removal has to
        // reach the file. Hiding the value in memory would pass the checks in this block but not
        // those after reopening.
        ASSERT_TRUE(s->set("a", std::nullopt));
        ASSERT_TRUE(s->set("b", AmfValue()));  // a stored null counts as absent
        EXPECT_FALSE(s->get("a"));
        EXPECT_FALSE(s->get("b"));
    }
    auto s = openDb()->store("pool_config");
    EXPECT_FALSE(s->get("a"));
    // Looking up a key cannot tell a removed row from a stored null, since both read as absent.
    // The key list can, and it must not name either.
    EXPECT_TRUE(s->keys().empty());
}

TEST_F(StoreTest, StoresAreSeparateWhateverTheirNames) {
    auto db = openDb();
    ASSERT_TRUE(db->store("pool_config")->set("k", int32_t(1)));
    // Pasted into a statement, this name would end the quoted text and drop the table, so it shows
    // that names travel as data. Both stores use the key k, with 1 and 2, to show that neither
    // overwrites the other.
    ASSERT_TRUE(db->store("x'); DROP TABLE kv;--")->set("k", int32_t(2)));
    EXPECT_EQ(db->store("pool_config")->get("k").value(), AmfValue(int32_t(1)));
    // The first database is still open here, so a second connection has to see its committed
    // writes.
    auto again = openDb();
    EXPECT_EQ(again->store("x'); DROP TABLE kv;--")->get("k").value(), AmfValue(int32_t(2)));
    // Asking for a store nobody has written to gives an empty one, not an error and not a
    // neighbour's value.
    EXPECT_EQ(db->store("100200")->get("k"), std::nullopt);
}

TEST_F(StoreTest, CredentialsNeverReachTheFileInTheClear) {
    {
        auto s = openDb()->store("pool_config");
        ASSERT_TRUE(s->set("facebookMobileAccessToken", std::string(kToken)));
        ASSERT_TRUE(s->set("weiboUid", std::string("plainUid42")));
    }
    // Finding the unprotected value in the same bytes proves that the scan covers what was
    // written. Without that check, the search for the token would also pass on an empty folder.
    std::string disk = diskBytes();
    EXPECT_EQ(disk.find(kToken), std::string::npos);
    EXPECT_NE(disk.find("plainUid42"), std::string::npos);  // not a credential: stored as is

    EXPECT_EQ(openDb()->store("pool_config")->get("facebookMobileAccessToken").value(),
              AmfValue(std::string(kToken)));

    // another key cannot read it: the value is absent, never garbage
    StoreKey other{};
    // The key matters for protected values only, so the database still opens under a different
    // one: the token reads as absent and weiboUid is still there.
    auto s = openDb(std::make_shared<FixedKeySource>(other))->store("pool_config");
    EXPECT_FALSE(s->get("facebookMobileAccessToken"));
    EXPECT_TRUE(s->get("weiboUid"));
}

TEST_F(StoreTest, APlainTokenOfAnOlderStoreIsReadAndSealedAtFirstRead) {
    {
        auto db = openDb();
        // Replaces the list openDb has just set instead of adding to it, so the write below leaves
        // the token unsealed.
        db->setProtectedKeys({});  // an older build that kept tokens in the clear
        ASSERT_TRUE(db->store("pool_config")->set("QQ_OPEN_KEY", std::string(kToken)));
    }
    // Establishes the starting point: the token is on disk in the clear, so its absence later is
    // due to the read.
    ASSERT_NE(diskBytes().find(kToken), std::string::npos);
    {
        // Nothing is set in this block. The read alone has to rewrite the row in sealed form and
        // clear away the old bytes.
        auto s = openDb()->store("pool_config");
        EXPECT_EQ(s->get("QQ_OPEN_KEY").value(), AmfValue(std::string(kToken)));
    }
    EXPECT_EQ(diskBytes().find(kToken), std::string::npos);
    EXPECT_EQ(openDb()->store("pool_config")->get("QQ_OPEN_KEY").value(), AmfValue(std::string(kToken)));
}

// The old plain bytes must not outlive the re-sealing in either file while the game runs on, nor
// after it is killed: an older build may have closed cleanly (the token is in the database file)
// or been killed (the token is still in the write-ahead log).
TEST_F(StoreTest, ARePlacedPlainTokenLeavesNeitherTheDatabaseNorTheLogFile) {
    // The flag killed selects how the writer ends, and readInAGroup whether the first read happens
    // inside writeTogether. The third case combines them, because SQLite cannot empty its log
    // while a write transaction is open, so the clearing has to wait for the group to commit.
    struct Case {
        const char* name;
        bool killed;
        bool readInAGroup;
    } cases[] = {{"older build closed", false, false},
                 {"older build killed", true, false},
                 {"read among writes made together", true, true}};
    for (const auto& [name, killed, readInAGroup] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(_dir);
        // Hands the database back with the result, so the caller decides when it closes: at the
        // end of its statement in the clean case, or not at all when the process is ended while
        // still holding it.
        auto writePlain = [&] {
            auto db = openDb();
            db->setProtectedKeys({});
            auto s = db->store("pool_config");
            bool ok = s->set("facebookMobileAccessToken", std::string(kToken)) && s->set("mute", true);
            return std::make_pair(ok, db);
        };
        if (killed) {
            // The write runs in a child process ended by _Exit, which runs no destructors. SQLite
            // therefore never closes the database and the token stays in the log. The exit code
            // carries the success of both writes back to the parent.
            EXPECT_EXIT(
                {
                    auto written = writePlain();
                    std::_Exit(written.first ? 0 : 1);
                },
                ::testing::ExitedWithCode(0), "");
            // If the log were gone, the child would have closed cleanly and this case would repeat
            // the first one.
            ASSERT_TRUE(fs::exists(_dir / "stores.sqlite-wal"));
        } else {
            ASSERT_TRUE(writePlain().first);
        }
        ASSERT_NE(diskBytes().find(kToken), std::string::npos);

        auto db = openDb();
        auto s = db->store("pool_config");
        if (readInAGroup) {
            // The set comes first so that a transaction already has a write in it when the plain
            // token is found. Sealing it must neither break the group nor leave the old bytes
            // behind after the commit.
            EXPECT_TRUE(db->writeTogether([&] {
                s->set("diamonds", int32_t(3));
                EXPECT_EQ(s->get("facebookMobileAccessToken").value(), AmfValue(std::string(kToken)));
            }));
        } else {
            EXPECT_EQ(s->get("facebookMobileAccessToken").value(), AmfValue(std::string(kToken)));
        }
        // still open, so nothing has been checkpointed by closing
        EXPECT_EQ(diskBytes().find(kToken), std::string::npos);
        std::error_code ec;
        // The log has to exist with length 0. For a missing file this overload returns the largest
        // possible value and the check fails. A log that is merely restarted keeps its length and
        // its old bytes, so it has to be truncated.
        EXPECT_EQ(fs::file_size(_dir / "stores.sqlite-wal", ec), 0u);
        EXPECT_EQ(s->get("mute").value(), AmfValue(true));
        // and the game can go on writing
        ASSERT_TRUE(s->set("mute", false));
        // The log records whole pages, so a remnant of the token in the unused space of a page
        // would come back to disk with the write just made.
        EXPECT_EQ(diskBytes().find(kToken), std::string::npos);
    }
}

TEST_F(StoreTest, AFailedWriteIsReportedAndWrittenByTheNextSuccessfulOne) {
    {
        auto db = openDb();
        auto s = db->store("pool_config");
        // Makes writes on this connection fail while reads go on, and can be switched off again,
        // so the same store meets both a failure and a recovery.
        ASSERT_TRUE(db->setQueryOnly(true));
        std::string err;
        EXPECT_FALSE(s->set("diamonds", int32_t(40), &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(s->get("diamonds").value(), AmfValue(int32_t(40)));  // still visible this run
        EXPECT_TRUE(s->hasPending());
        ASSERT_TRUE(db->setQueryOnly(false));
        // A successful write takes along everything its store has pending, so diamonds goes out
        // together with mute and nothing is left waiting.
        EXPECT_TRUE(s->set("mute", false));
        EXPECT_FALSE(s->hasPending());
    }
    auto s = openDb()->store("pool_config");
    EXPECT_EQ(s->get("diamonds").value(), AmfValue(int32_t(40)));
    EXPECT_EQ(s->get("mute").value(), AmfValue(false));
}

TEST_F(StoreTest, AStoreClosedWithPendingValuesWritesThemOrNamesThem) {
    {
        auto db = openDb();
        auto s = db->store("100123");
        // Switched off again before the block ends, so that the write made at closing can succeed
        // without any further set or flush.
        ASSERT_TRUE(db->setQueryOnly(true));
        EXPECT_FALSE(s->set("CUE_SELECTED", std::string("cue3")));
        ASSERT_TRUE(db->setQueryOnly(false));
    }  // closing writes it
    EXPECT_EQ(openDb()->store("100123")->get("CUE_SELECTED").value(), AmfValue(std::string("cue3")));

    // Lines from the first half would otherwise satisfy the check that something was logged.
    _log.clear();
    {
        auto db = openDb();
        auto s = db->store("100123");
        // Stays on to the end, so closing cannot write either. The value is lost, and the log line
        // naming its key is the only trace of it.
        ASSERT_TRUE(db->setQueryOnly(true));
        EXPECT_FALSE(s->set("CUE_USED", int32_t(2)));
    }
    ASSERT_FALSE(_log.empty());
    EXPECT_NE(_log.back().find("CUE_USED"), std::string::npos) << _log.back();
}

TEST_F(StoreTest, WithoutAKeyACredentialWaitsAndOtherValuesAreStillWritten) {
    // A source that exists but yields no key. Passing a null source would not do, because openDb
    // replaces that with the fixture's key.
    auto noKey = std::make_shared<FixedKeySource>(std::nullopt);
    {
        auto s = openDb(noKey)->store("pool_config");
        std::string err;
        EXPECT_FALSE(s->set("weiboAccessToken", std::string(kToken), &err));
        EXPECT_NE(err.find("weiboAccessToken"), std::string::npos);
        // The result speaks for the whole store and not for the key just set: weiboUid is written,
        // as the reopening below shows, yet the answer stays false while the token waits.
        EXPECT_TRUE(s->set("weiboUid", std::string("u1")) == false);  // still reports the waiting token
        EXPECT_TRUE(s->get("weiboAccessToken"));
    }
    EXPECT_EQ(diskBytes().find(kToken), std::string::npos);
    auto s = openDb()->store("pool_config");
    EXPECT_EQ(s->get("weiboUid").value(), AmfValue(std::string("u1")));
    // Closing did not write the token in any form. A protected value that cannot be sealed is
    // given up at the end of the run instead of going out in the clear.
    EXPECT_FALSE(s->get("weiboAccessToken"));
}

TEST_F(StoreTest, UnreadableRowsAreDroppedWithALogLine) {
    {
        auto s = openDb()->store("pool_config");
        // Besides giving a sound row to compare with, this makes the file and the table that the
        // raw insert needs.
        ASSERT_TRUE(s->set("good", int32_t(1)));
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((_dir / "stores.sqlite").c_str(), &raw), SQLITE_OK);
    // A raw insert goes round the store's own encoding, so the blob can be one that does not
    // decode.
    ASSERT_EQ(sqlite3_exec(raw, "INSERT INTO kv VALUES ('pool_config', 'bad', X'0A07', 0)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    auto s = openDb()->store("pool_config");
    // One damaged row must cost only itself: the rest of the store still loads.
    EXPECT_TRUE(s->get("good"));
    EXPECT_FALSE(s->get("bad"));
    ASSERT_FALSE(_log.empty());
    EXPECT_NE(_log.front().find("bad"), std::string::npos);
}

// Keys and store names in the file are outside text too: a damaged row is named cut short.
TEST_F(StoreTest, ADamagedRowIsNamedCutShortInTheLog) {
    const std::string longName(100000, 'n');
    const std::string longKey(100000, 'k');
    // Asking for a store is enough to have the table in the file; no value needs to be set.
    openDb()->store(longName);  // makes the file
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((_dir / "stores.sqlite").c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO kv VALUES (?1, ?2, X'0A07', 0)", -1, &st, nullptr),
              SQLITE_OK);
    // SQLITE_STATIC lets SQLite use the buffers without copying them, so both strings have to live
    // until the statement is finalized.
    sqlite3_bind_text(st, 1, longName.data(), int(longName.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, longKey.data(), int(longKey.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    auto s = openDb()->store(longName);
    EXPECT_FALSE(s->get(longKey));
    // One damaged row makes one line. Store name and key have 100000 characters each, so a line
    // under 1024 bytes can hold neither in full.
    ASSERT_EQ(_log.size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, which makes this a
    // starts-with test.
    EXPECT_EQ(_log[0].rfind("dropping unreadable value nnnn", 0), 0u);
    EXPECT_LT(_log[0].size(), 1024u);
}

// A store whose rows cannot be read must not look empty for good: a reader would write its
// defaults over the stored values. It is read again once the rows can be read.
TEST_F(StoreTest, AStoreThatCannotBeReadIsReadAgainLaterAndKeepsNewerValues) {
    {
        auto s = openDb()->store("100123");
        ASSERT_TRUE(s->set("CUE_SELECTED", std::string("cue1")));
        ASSERT_TRUE(s->set("CUE_HAVE", int32_t(3)));
    }
    // Opened while the table is still in place, so the opening succeeds and only the later reading
    // of the store fails.
    auto db = openDb();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((_dir / "stores.sqlite").c_str(), &raw), SQLITE_OK);
    auto exec = [&](const char* sql) { return sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); };
    // Renaming the table over a second connection makes the store's queries fail while the rows
    // stay untouched, and it can be undone exactly.
    ASSERT_EQ(exec("ALTER TABLE kv RENAME TO kv_away"), SQLITE_OK);
    auto s = db->store("100123");
    EXPECT_FALSE(s->readable());
    EXPECT_FALSE(s->get("CUE_HAVE"));
    ASSERT_FALSE(_log.empty());
    EXPECT_NE(_log.front().find("cannot read store 100123"), std::string::npos);
    // set while unreadable: kept, and newer than what the file holds
    EXPECT_FALSE(s->set("CUE_SELECTED", std::string("cue2")));

    ASSERT_EQ(exec("ALTER TABLE kv_away RENAME TO kv"), SQLITE_OK);
    sqlite3_close(raw);
    // Nothing else is called on the store after the table is back, so this call itself has to try
    // the read again.
    EXPECT_TRUE(s->readable());
    // The late read merges instead of replacing. CUE_HAVE exists only in the file and comes back
    // as 3; CUE_SELECTED is cue1 in the file and cue2 in memory, and the value set during the run
    // wins.
    EXPECT_EQ(s->get("CUE_HAVE").value(), AmfValue(int32_t(3)));
    EXPECT_EQ(s->get("CUE_SELECTED").value(), AmfValue(std::string("cue2")));
    EXPECT_TRUE(s->flush());
    // Both handles go before the file is opened again, so the last check sees only what was
    // written.
    s.reset();
    db.reset();
    EXPECT_EQ(openDb()->store("100123")->get("CUE_SELECTED").value(), AmfValue(std::string("cue2")));
}

// Values that only make sense together (a balance and the record that reports its change) reach
// the file in one transaction, across stores: a process killed between them leaves neither.
TEST_F(StoreTest, WritesMadeTogetherReachTheFileTogetherOrNotAtAll) {
    EXPECT_EXIT(
        {
            auto db = openDb();
            auto common = db->store("pool_config");
            auto user = db->store("100123");
            bool joined = false;
            db->writeTogether([&] {
                // Exit code 1 marks each way of going wrong in the child, including the one where
                // the group returns and the code after it is reached.
                if (!common->set("localGoldenCoin", int32_t(900)) || !user->set("CUE_USED", int32_t(2)))
                    std::_Exit(1);
                // A group started inside another joins it. Its true result means that the write
                // was accepted, not that the file has it, because only the outer group commits.
                joined = db->writeTogether([&] { common->set("diamonds", int32_t(7)); });
                // Ends the process inside the outer group, before its commit. Code 0 requires that
                // the inner group succeeded, that the group is still open and that the store
                // counts nothing as pending: writes in an open transaction are not pending, though
                // they can still be lost.
                std::_Exit(joined && !common->hasPending() && db->writingTogether() ? 0 : 1);
            });
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    {
        auto db = openDb();
        EXPECT_FALSE(db->store("pool_config")->get("localGoldenCoin"));
        // The value from the inner group has to be gone too, which shows that the inner group did
        // not commit on its own.
        EXPECT_FALSE(db->store("pool_config")->get("diamonds"));
        EXPECT_FALSE(db->store("100123")->get("CUE_USED"));

        auto common = db->store("pool_config");
        auto user = db->store("100123");
        std::string err;
        EXPECT_TRUE(db->writeTogether(
            [&] {
                common->set("localGoldenCoin", int32_t(900));
                user->set("CUE_USED", int32_t(2));
                common->set("localGoldenCoin", int32_t(800));  // the last value of a key is the one kept
            },
            &err))
            << err;
        EXPECT_FALSE(db->writingTogether());
    }
    auto db = openDb();
    EXPECT_EQ(db->store("pool_config")->get("localGoldenCoin").value(), AmfValue(int32_t(800)));
    EXPECT_EQ(db->store("100123")->get("CUE_USED").value(), AmfValue(int32_t(2)));
}

// When one write of the group fails, those already made are taken back with it; every value stays
// visible and pending, and reaches the file with the next write of its store that succeeds.
TEST_F(StoreTest, AGroupWithAFailedWriteKeepsEveryValuePendingUntilItCanBeWritten) {
    // In the first round one write is accepted and then taken back; in the second the connection
    // refuses from the beginning. Both must end in the same state.
    for (bool failFirst : {false, true}) {
        SCOPED_TRACE(failFirst ? "refused from the start" : "second write refused");
        fs::remove_all(_dir);
        {
            auto db = openDb();
            auto common = db->store("pool_config");
            auto user = db->store("100123");
            if (failFirst) {
                ASSERT_TRUE(db->setQueryOnly(true));
            }
            std::string err;
            EXPECT_FALSE(db->writeTogether(
                [&] {
                    // In the first round this returns true, since the write went into the open
                    // transaction. That answer is provisional: the failure below undoes it.
                    EXPECT_EQ(common->set("localGoldenCoin", int32_t(900)), !failFirst);
                    ASSERT_TRUE(db->setQueryOnly(true));
                    EXPECT_FALSE(user->set("CUE_USED", int32_t(2)));
                    EXPECT_FALSE(common->set("diamonds", int32_t(7)));  // the group is lost anyway: waits
                },
                &err));
            EXPECT_FALSE(err.empty());
            // This store's first write had been accepted, so it has to become pending again once
            // the group is taken back.
            EXPECT_TRUE(common->hasPending());
            EXPECT_TRUE(user->hasPending());
            EXPECT_EQ(common->get("localGoldenCoin").value(), AmfValue(int32_t(900)));
            ASSERT_TRUE(db->setQueryOnly(false));
            {
                auto peek = openDb();  // another connection sees nothing of the group
                EXPECT_FALSE(peek->store("pool_config")->get("localGoldenCoin"));
            }
            // Writing mute also brings out the 900 and the 7 waiting in the same store. Pending
            // values belong to their store, though, so the other one needs a flush of its own.
            EXPECT_TRUE(common->set("mute", true));
            EXPECT_FALSE(common->hasPending());
            EXPECT_TRUE(user->flush());
        }
        auto db = openDb();
        EXPECT_EQ(db->store("pool_config")->get("localGoldenCoin").value(), AmfValue(int32_t(900)));
        EXPECT_EQ(db->store("pool_config")->get("diamonds").value(), AmfValue(int32_t(7)));
        EXPECT_EQ(db->store("100123")->get("CUE_USED").value(), AmfValue(int32_t(2)));
    }
}

TEST(KeyFileSource, MakesAUserOnlyKeyAndKeepsIt) {
    fs::path dir = fs::temp_directory_path() / ("orv_key_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Neither the folder nor its subfolder exists, so asking for the key has to create them as
    // well as the file.
    fs::path file = dir / "sub" / "store.key";
    std::string err;
    auto k1 = KeyFileSource(file).key(&err);
    ASSERT_TRUE(k1) << err;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    ::chmod(file.c_str(), 0644);
    // A second source on the same file has to return the stored key, not make a new one. It also
    // has to bring the mode, loosened to 0644 just before, back to 0600.
    auto k2 = KeyFileSource(file).key(&err);
    ASSERT_TRUE(k2);
    EXPECT_EQ(*k1, *k2);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    {
        std::ofstream bad(dir / "short.key");
        bad << "abc";
    }
    // Three bytes instead of 32 give no key. The file is not replaced by a fresh one, because
    // values sealed under an earlier key could not be read with it.
    EXPECT_FALSE(KeyFileSource(dir / "short.key").key(&err));
    EXPECT_EQ(fs::file_size(dir / "short.key"), 3u);  // left alone
    fs::remove_all(dir);
}

// A file the store cannot take for the run is refused at open and left as it was, byte for byte,
// with no journal made beside it.
TEST_F(StoreTest, AFileThatCannotBeTakenIsRefusedAndLeftAlone) {
    const fs::path file = _dir / "stores.sqlite";
    auto damagePage = [&] {
        {
            auto s = openDb()->store("pool_config");
            // 200 values of 100 characters are at least 20000 bytes, so the table needs several
            // pages. The block closes the database before the file is changed underneath it.
            for (int i = 0; i < 200; ++i) s->set("k" + std::to_string(i), std::string(100, 'v'));
        }
        // Opening for both reading and writing keeps the existing content; opening for output
        // alone would empty the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // The first page and its file header stay intact, so the file still looks like a database
        // and the damage shows only when the content is examined.
        f.seekp(4096);  // the second page's header and cells
        f << std::string(2000, '\x7f');
    };
    // Lives outside the table of cases because one prepare step opens it and the loop closes it
    // after the checks.
    sqlite3* holder = nullptr;
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* why;
    } cases[] = {
        {"not a database", [&] { std::ofstream(file, std::ios::binary) << std::string(8192, 'Z'); },
         "not a database"},
        {"damaged page", damagePage, ""},
        {"write lock held elsewhere",
         [&] {
             openDb();
             ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
             // Takes the write lock at once without changing anything, so the file is sound and
             // merely unavailable.
             ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         "another process holds it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        c.prepare();
        auto names = [&] {
            std::set<std::string> out;
            for (auto& e : fs::directory_iterator(_dir)) out.insert(e.path().filename().string());
            return out;
        };
        const auto before = names();
        // Names and bytes are recorded after the case is prepared, so a difference later can only
        // come from the attempt to open.
        const std::string bytes = readBytes(file);
        StoreOptions o;
        o.dataDir = _dir;
        o.keySource = _key;
        std::string err;
        EXPECT_FALSE(StoreDatabase::open(o, &err));
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_TRUE(readBytes(file) == bytes) << "byte for byte";
        // a sound header in log mode gets the log's index made beside it (it is full size, so
        // another process may be using it already: it stays); never a log
        auto after = names();
        // The index file is forgiven only if it is new. One that was there before must still be
        // there, and a new log file fails the comparison.
        if (!before.count("stores.sqlite-shm")) after.erase("stores.sqlite-shm");
        EXPECT_EQ(after, before);
        // Closed only after the checks, so the lock is held during the whole attempt.
        if (holder) sqlite3_close(holder);
        holder = nullptr;
    }
}

TEST_F(StoreTest, AnEmptyFileIsMadeAnewWithANoteAndTheFolderIsTheUsersAlone) {
    fs::create_directories(_dir);
    // Leaves a file of zero bytes, which is treated as a new database and not refused like a
    // damaged one.
    std::ofstream(_dir / "stores.sqlite").close();
    auto db = openDb();
    EXPECT_NE(db->openNote().find("was empty"), std::string::npos);
    EXPECT_TRUE(db->store("pool_config")->set("mute", true));
    // By now the file has content, so a second opening finds nothing to remark on.
    EXPECT_TRUE(openDb()->openNote().empty()) << "only once";

    const fs::path nested = _dir / "a" / "b";
    StoreOptions o;
    o.dataDir = nested;
    o.keySource = _key;
    ASSERT_TRUE(StoreDatabase::open(o));
    // Both levels were missing, and both are checked: restricting only the innermost folder would
    // leave its parent open to others.
    for (const fs::path& p : {_dir / "a", nested}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
}

TEST_F(StoreTest, AStoreInMemoryTakesEveryWriteAndLeavesNothingOnDisk) {
    auto db = StoreDatabase::openInMemory();
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->inMemory());
    db->setProtectedKeys({"facebookMobileAccessToken"});
    auto s = db->store("pool_config");
    // This succeeds although no key source was given. Without a file there is nothing to seal for,
    // so a protected key does not wait here as it does on disk.
    EXPECT_TRUE(s->set("facebookMobileAccessToken", std::string(kToken)));
    EXPECT_TRUE(db->writeTogether([&] { db->store("100123")->set("CUE_HAVE", int32_t(3)); }));
    EXPECT_EQ(s->get("facebookMobileAccessToken").value(), AmfValue(std::string(kToken)));
    EXPECT_EQ(db->store("100123")->get("CUE_HAVE").value(), AmfValue(int32_t(3)));
    // SetUp removed the folder and this test never calls openDb, so a folder found here would have
    // come from the in-memory database.
    EXPECT_FALSE(fs::exists(_dir));
}

TEST(StorePaths, OptionBeatsEnvironmentBeatsDefault) {
    ::setenv("ORVANTA_DATA_DIR", "/tmp/orv_env_data", 1);
    ::setenv("ORVANTA_KEY_FILE", "/tmp/orv_env_key", 1);
    // With the options left unset, the environment decides. The variables stay set while the
    // options are filled in below, so the second pair of checks shows the options winning over
    // them.
    StoreOptions o;
    EXPECT_EQ(resolveStoreDataDir(o), fs::path("/tmp/orv_env_data"));
    EXPECT_EQ(resolveStoreKeyFile(o), fs::path("/tmp/orv_env_key"));
    o.dataDir = "/tmp/orv_opt";
    o.keyFile = "/tmp/orv_opt_key";
    EXPECT_EQ(resolveStoreDataDir(o), fs::path("/tmp/orv_opt"));
    EXPECT_EQ(resolveStoreKeyFile(o), fs::path("/tmp/orv_opt_key"));
    ::unsetenv("ORVANTA_DATA_DIR");
    ::unsetenv("ORVANTA_KEY_FILE");
    ::setenv("XDG_DATA_HOME", "/tmp/xd", 1);
    // With options and both variables gone, the default is a folder named orvanta under
    // XDG_DATA_HOME, so /tmp/xd gives /tmp/xd/orvanta. Environment variables belong to the whole
    // process, hence the clean-up after each use.
    EXPECT_EQ(resolveStoreDataDir(StoreOptions{}), fs::path("/tmp/xd/orvanta"));
    ::unsetenv("XDG_DATA_HOME");
}
