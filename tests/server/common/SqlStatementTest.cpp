// The one SQLite wrapper of the servers and the providers' stand-ins: bound values, failures that
// are reported rather than swallowed, and the statement cache of a connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "server/common/SqlStatement.h"

namespace {

using server::SqlStatement;
using server::SqlStatementCache;

// Each test gets its own in-memory database. Statements and caches are locals of the test body, so
// they are gone before TearDown closes the connection; sqlite3_close refuses while a statement is
// still open.
struct Db : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_TRUE(server::execSql(db, "CREATE TABLE t (k TEXT PRIMARY KEY, n INTEGER, b BLOB)"));
    }
    void TearDown() override { sqlite3_close(db); }
    // A failed query gives -1, so it can't pass for an empty table.
    int64_t count() {
        SqlStatement q(db, "SELECT COUNT(*) FROM t");
        return q.step() ? q.integer(0) : -1;
    }
    sqlite3* db = nullptr;
};

TEST_F(Db, ValuesTravelAsParametersAndComeBackAsStored) {
    SqlStatement add(db, "INSERT INTO t (k, n, b) VALUES (?1, ?2, ?3)");
    ASSERT_TRUE(add.ok()) << add.error();
    const std::string quote = "o'brien\"; DROP TABLE t; --";
    // The values are ones a careless path would spoil: quotes and SQL in the text, a number beyond
    // 32 bits, a zero byte inside the blob.
    EXPECT_TRUE(add.bind(1, quote).bind(2, int64_t(1) << 40).bindBlob(3, {0, 1, 255}).run());
    add.reset();
    EXPECT_TRUE(add.bind(1, "second").bindOptional(2, std::optional<int64_t>()).bindNull(3).run());
    SqlStatement q(db, "SELECT k, n, b FROM t ORDER BY rowid");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text(0), quote);
    EXPECT_EQ(q.integer(1), int64_t(1) << 40);
    EXPECT_EQ(q.blob(2), (std::vector<uint8_t>{0, 1, 255}));
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.optionalInteger(1), std::nullopt);
    EXPECT_TRUE(q.isNull(2));
    EXPECT_FALSE(q.step());
    // step returns false both at the end of the rows and on failure; an empty error tells the two
    // apart.
    EXPECT_TRUE(q.error().empty());
}

TEST_F(Db, FailuresAreReportedWithSqlitesReason) {
    std::string why;
    EXPECT_FALSE(server::execSql(db, "CREATE TABLE t (x)", &why));
    EXPECT_NE(why.find("already exists"), std::string::npos) << why;

    SqlStatement bad(db, "SELECT k FROM nowhere");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("nowhere"), std::string::npos) << bad.error();
    // Binding to a statement that failed to prepare is allowed, so a chain needs no check until
    // its step or run.
    EXPECT_FALSE(bad.bind(1, "x").step());
    EXPECT_FALSE(bad.run());

    // A parameter the statement does not have: nothing is written with the others unbound.
    SqlStatement add(db, "INSERT INTO t (k, n) VALUES (?1, ?2)");
    // The failed third bind is remembered through the chain, and run refuses although both real
    // parameters have values.
    EXPECT_FALSE(add.bind(1, "k").bind(2, int64_t(1)).bind(3, int64_t(2)).run());
    EXPECT_FALSE(add.error().empty());
    EXPECT_EQ(count(), 0);

    SqlStatement twice(db, "INSERT INTO t (k) VALUES (?1)");
    EXPECT_TRUE(twice.bind(1, "same").run());
    // A statement that has run must be reset before it takes new values.
    twice.reset();
    EXPECT_FALSE(twice.bind(1, "same").run());
    EXPECT_NE(twice.error().find("UNIQUE"), std::string::npos) << twice.error();
}

TEST_F(Db, TheCachePreparesEachTextOnceAndHandsItBackClean) {
    SqlStatementCache cache(db);
    for (int i = 0; i < 5; ++i) {
        auto add = cache.prepare("INSERT INTO t (k, n) VALUES (?1, ?2)");
        EXPECT_TRUE(add.bind(1, "k" + std::to_string(i)).bind(2, int64_t(i)).run()) << add.error();
    }
    {
        // Left in the middle of its rows: the next use starts over with its own value.
        auto q = cache.prepare("SELECT k FROM t WHERE n >= ?1 ORDER BY n");
        ASSERT_TRUE(q.bind(1, int64_t(0)).step());
    }
    auto q = cache.prepare("SELECT k FROM t WHERE n >= ?1 ORDER BY n");
    // The rows hold n from 0 to 4. Had the earlier cursor or its bound 0 survived, this step would
    // give "k1" or "k0" instead of "k3".
    ASSERT_TRUE(q.bind(1, int64_t(3)).step());
    EXPECT_EQ(q.text(0), "k3");
    // One entry for the insert and one for the select, however often each was prepared.
    EXPECT_EQ(cache.size(), 2u);
    // A statement that does not prepare is not kept.
    EXPECT_FALSE(cache.prepare("SELECT broken FROM").ok());
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(Db, TheSameQueryInsideItsOwnLoopGetsAStatementOfItsOwn) {
    SqlStatementCache cache(db);
    for (int i = 0; i < 3; ++i)
        cache.prepare("INSERT INTO t (k, n) VALUES (?1, ?2)")
            .bind(1, std::to_string(i))
            .bind(2, int64_t(i))
            .run();
    const char* sql = "SELECT n FROM t WHERE n >= ?1 ORDER BY n";
    std::vector<std::pair<int64_t, int64_t>> pairs;
    auto outer = cache.prepare(sql);
    outer.bind(1, int64_t(0));
    while (outer.step()) {
        // The outer statement is still between two rows here. Handing out the same one again would
        // rebind and restart it, and the outer loop would lose its place.
        auto inner = cache.prepare(sql);
        inner.bind(1, outer.integer(0));
        while (inner.step()) pairs.emplace_back(outer.integer(0), inner.integer(0));
    }
    // Outer 0 pairs with 0, 1 and 2, outer 1 with 1 and 2, outer 2 with itself.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 0}, {0, 1}, {0, 2},
                                                               {1, 1}, {1, 2}, {2, 2}};
    EXPECT_EQ(pairs, expected);
    // The second statement for the same text adds no entry of its own to the cache.
    EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
