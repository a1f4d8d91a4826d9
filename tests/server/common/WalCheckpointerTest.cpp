// The write-ahead log of a server's file is copied by a thread of its own: the committing
// connection never stops for it, unless the log outgrows the backstop.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "server/common/SqlStatement.h"
#include "server/common/WalCheckpointer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using server::WalCheckpointer;

struct WalFile : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("orvanta-wal-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "state.sqlite";
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_TRUE(server::execSql(db,
                                    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                                    "CREATE TABLE rows (id INTEGER PRIMARY KEY, v BLOB NOT NULL)"));
    }
    void TearDown() override {
        checkpoints.reset();
        sqlite3_close(db);
        fs::remove_all(dir);
    }
    void start(WalCheckpointer::Settings s) {
        std::string why;
        checkpoints = WalCheckpointer::start(file, s, &why);
        ASSERT_TRUE(checkpoints) << why;
        checkpoints->watch(db);
    }
    // One commit a row of about one page.
    void commit(int rows) {
        for (int i = 0; i < rows; ++i) {
            server::SqlStatement add(db, "INSERT INTO rows (v) VALUES (zeroblob(4000))");
            ASSERT_TRUE(add.run()) << add.error();
        }
    }
    int64_t rowsSeenByAnotherConnection() {
        sqlite3* other = nullptr;
        sqlite3_open(file.c_str(), &other);
        server::SqlStatement q(other, "SELECT COUNT(*) FROM rows");
        const int64_t n = q.step() ? q.integer(0) : -1;
        q.reset();
        sqlite3_close_v2(other);
        return n;
    }
    bool within(std::chrono::milliseconds ms, const std::function<bool()>& done) {
        for (auto until = std::chrono::steady_clock::now() + ms; std::chrono::steady_clock::now() < until;) {
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }
    uintmax_t bytes(const fs::path& p) {
        std::error_code ec;
        const auto n = fs::file_size(p, ec);
        return ec ? 0 : n;
    }

    fs::path dir, file;
    sqlite3* db = nullptr;
    std::unique_ptr<WalCheckpointer> checkpoints;
};

TEST_F(WalFile, TheCommittingConnectionNoLongerCopiesTheLog) {
    // Past SQLite's own threshold of 1000 pages, with the thread told to wait: nothing is copied.
    start({1000000, std::chrono::hours(1), 1000000});
    const auto before = bytes(file);
    commit(1500);
    EXPECT_EQ(bytes(file), before);
    EXPECT_GT(bytes(fs::path(file.string() + "-wal")), 1500u * 4000u);
    EXPECT_EQ(checkpoints->stats().runs, 0u);
    EXPECT_GE(checkpoints->stats().lastLogPages, 1500);
    EXPECT_EQ(rowsSeenByAnotherConnection(), 1500);
}

TEST_F(WalFile, TheThreadCopiesOnceTheLogPassesItsSizeOrItsTime) {
    start({200, std::chrono::hours(1), 1000000});
    commit(300);
    EXPECT_TRUE(within(10s, [&] { return checkpoints->stats().runs >= 1 && bytes(file) >= 300u * 4000u; }));
    EXPECT_EQ(checkpoints->stats().backstopRuns, 0u);
    // Pages copied before do not count again: a few more commits wait for the next size.
    std::this_thread::sleep_for(100ms);
    const size_t runs = checkpoints->stats().runs;
    commit(40);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(checkpoints->stats().runs, runs);
    commit(200);
    EXPECT_TRUE(within(10s, [&] { return checkpoints->stats().runs > runs; }));
    checkpoints.reset();
    // A few commits below the size are copied by the timer.
    start({1000000, 50ms, 1000000});
    const auto before = bytes(file);
    commit(20);
    EXPECT_TRUE(within(10s, [&] { return bytes(file) >= before + 20u * 4000u; }));
    EXPECT_EQ(rowsSeenByAnotherConnection(), 560);
}

TEST_F(WalFile, ALogTheThreadDoesNotCopyIsCopiedByItsCommitterPastTheBackstop) {
    start({1000000, std::chrono::hours(1), 300});
    commit(1000);
    EXPECT_GE(checkpoints->stats().backstopRuns, 1u);
    // Copied in full, the log starts again from its beginning rather than growing.
    EXPECT_LT(bytes(fs::path(file.string() + "-wal")), 700u * 4096u);
    EXPECT_EQ(rowsSeenByAnotherConnection(), 1000);
}

}  // namespace
