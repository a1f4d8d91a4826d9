#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqlStatementCache;

// Runs constant SQL text (schema, pragmas, transaction control); false with SQLite's message in
// *error on a failure.
bool execSql(sqlite3* db, const char* sql, std::string* error = nullptr);

// One prepared statement. Values only ever travel as bound parameters; the SQL text itself is
// always a constant of the program.
class SqlStatement {
  public:
    // Prepares its own statement, finalized with it.
    SqlStatement(sqlite3* db, const char* sql);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&&) = delete;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool ok() const { return _stmt != nullptr; }
    const std::string& error() const { return _error; }

    // Parameters are numbered from 1, as SQLite counts them. A bind that fails (no statement, an
    // index out of range) fails the next step() and run().
    SqlStatement& bind(int index, const std::string& text);
    SqlStatement& bind(int index, const char* text);
    SqlStatement& bind(int index, int64_t value);
    SqlStatement& bind(int index, int32_t value) { return bind(index, int64_t(value)); }
    SqlStatement& bind(int index, double value);
    SqlStatement& bindBlob(int index, const std::vector<uint8_t>& bytes);
    SqlStatement& bindNull(int index);
    SqlStatement& bindOptional(int index, const std::optional<int64_t>& value);
    SqlStatement& bindOptional(int index, const std::optional<std::string>& value);

    // True while a row is there to read; false at the end or on an error (see error()).
    bool step();
    // Runs a statement that returns no rows; false on an error.
    bool run();
    // Back to before the first step, without bindings.
    void reset();

    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::vector<uint8_t> blob(int column) const;
    bool isNull(int column) const;
    std::optional<int64_t> optionalInteger(int column) const;
    std::optional<std::string> optionalText(int column) const;

  private:
    friend class SqlStatementCache;
    // A statement of the cache, reset and handed back to it at the end (*lent cleared) instead
    // of finalized.
    SqlStatement(sqlite3* db, sqlite3_stmt* borrowed, bool* lent);
    SqlStatement& bound(int rc);
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    bool* _lent = nullptr;
    bool _bindFailed = false;
    std::string _error;
};

// The statements of one connection, prepared once and kept: a call's queries cost no parsing. A
// statement still in use (a query run inside the loop of the same query) is prepared afresh for
// the inner use. One thread at a time, like the connection it serves.
class SqlStatementCache {
  public:
    explicit SqlStatementCache(sqlite3* db) : _db(db) {}
    ~SqlStatementCache();
    SqlStatementCache(const SqlStatementCache&) = delete;
    SqlStatementCache& operator=(const SqlStatementCache&) = delete;

    SqlStatement prepare(const char* sql);
    size_t size() const { return _kept.size(); }

  private:
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        bool lent = false;
    };
    sqlite3* _db;
    std::unordered_map<std::string, Kept> _kept;
};

}  // namespace server
