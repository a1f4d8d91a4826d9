/*
 * Wraps SQLite statements so that they are released on scope exit and errors are kept as text. A
 * caller prepares, chains binds, then calls step or run; a failed bind is remembered and stops
 * both before SQLite is reached. A statement either owns its handle and finalizes it, or borrows
 * one from SqlStatementCache and returns it through a shared lent flag. Borrowed statements must
 * therefore be gone before their cache is.
 */
#include "server/common/SqlStatement.h"

#include <sqlite3.h>

#include <utility>

namespace server {

bool execSql(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    // SQLite may leave msg null on a failure, so the text for the code stands in.
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

SqlStatement::SqlStatement(sqlite3* db, const char* sql) : _db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
        // Copied at once, because a later call on the same connection can replace the message.
        _error = sqlite3_errmsg(db);
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }
}

SqlStatement::SqlStatement(sqlite3* db, sqlite3_stmt* borrowed, bool* lent)
    : _db(db), _stmt(borrowed), _lent(lent) {
    *_lent = true;
}

// The source loses both handle and flag, so its destructor neither finalizes the statement nor
// marks it free while this object still uses it.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : _db(other._db),
      _stmt(std::exchange(other._stmt, nullptr)),
      _lent(std::exchange(other._lent, nullptr)),
      _bindFailed(other._bindFailed),
      _error(std::move(other._error)) {}

SqlStatement::~SqlStatement() {
    if (_lent) {
        // Resetting ends a query left halfway, and clearing the bindings keeps this user's values
        // out of the next one's run.
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
        *_lent = false;
        return;
    }
    sqlite3_finalize(_stmt);
}

SqlStatement& SqlStatement::bound(int rc) {
    if (rc != SQLITE_OK) {
        _bindFailed = true;
        // The first message stays, so in a chain of binds the original cause is not covered by
        // later failures.
        if (_error.empty()) _error = _stmt ? sqlite3_errstr(rc) : "the statement did not prepare";
    }
    return *this;
}

SqlStatement& SqlStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be a temporary that
    // dies before step.
    return bound(_stmt ? sqlite3_bind_text(_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT)
                       : SQLITE_MISUSE);
}
SqlStatement& SqlStatement::bind(int index, const char* text) {
    return bound(_stmt ? sqlite3_bind_text(_stmt, index, text, -1, SQLITE_TRANSIENT) : SQLITE_MISUSE);
}
SqlStatement& SqlStatement::bind(int index, int64_t value) {
    return bound(_stmt ? sqlite3_bind_int64(_stmt, index, value) : SQLITE_MISUSE);
}
SqlStatement& SqlStatement::bind(int index, double value) {
    return bound(_stmt ? sqlite3_bind_double(_stmt, index, value) : SQLITE_MISUSE);
}
SqlStatement& SqlStatement::bindBlob(int index, const std::vector<uint8_t>& bytes) {
    return bound(_stmt ? sqlite3_bind_blob(_stmt, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT)
                       : SQLITE_MISUSE);
}
SqlStatement& SqlStatement::bindNull(int index) {
    return bound(_stmt ? sqlite3_bind_null(_stmt, index) : SQLITE_MISUSE);
}
SqlStatement& SqlStatement::bindOptional(int index, const std::optional<int64_t>& value) {
    return value ? bind(index, *value) : bindNull(index);
}
SqlStatement& SqlStatement::bindOptional(int index, const std::optional<std::string>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

bool SqlStatement::step() {
    if (!_stmt || _bindFailed) return false;
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) _error = sqlite3_errmsg(_db);
    return false;
}

bool SqlStatement::run() {
    if (!_stmt || _bindFailed) return false;
    const int rc = sqlite3_step(_stmt);
    // A first row counts as success too, but it is not reported as one; use step to read rows.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    _error = sqlite3_errmsg(_db);
    return false;
}

void SqlStatement::reset() {
    if (_stmt) {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
    _bindFailed = false;
}

int64_t SqlStatement::integer(int column) const {
    return _stmt ? sqlite3_column_int64(_stmt, column) : 0;
}
double SqlStatement::real(int column) const {
    return _stmt ? sqlite3_column_double(_stmt, column) : 0;
}
std::string SqlStatement::text(int column) const {
    if (!_stmt) return {};
    const unsigned char* p = sqlite3_column_text(_stmt, column);
    // The size is asked after sqlite3_column_text, which may convert the value, so it counts the
    // UTF-8 bytes; passing it also keeps embedded NULs.
    return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(_stmt, column)))
             : std::string();
}
std::vector<uint8_t> SqlStatement::blob(int column) const {
    if (!_stmt) return {};
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(_stmt, column));
    const int n = sqlite3_column_bytes(_stmt, column);
    // SQLite gives a null pointer for an empty blob as well as for NULL, so both come out empty;
    // isNull tells them apart.
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}
bool SqlStatement::isNull(int column) const {
    return !_stmt || sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}
std::optional<int64_t> SqlStatement::optionalInteger(int column) const {
    // Tested before the value is read, since SQLite leaves the column type undefined after a
    // conversion.
    if (isNull(column)) return std::nullopt;
    return integer(column);
}
std::optional<std::string> SqlStatement::optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

SqlStatementCache::~SqlStatementCache() {
    for (auto& [sql, kept] : _kept) sqlite3_finalize(kept.stmt);
}

SqlStatement SqlStatementCache::prepare(const char* sql) {
    auto it = _kept.find(sql);
    if (it == _kept.end()) {
        sqlite3_stmt* stmt = nullptr;
        // SQLite reports success with a null statement for text that holds only blanks or
        // comments, hence the second test.
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK ||
            !stmt) {
            // Not kept: the caller gets the failure and its message.
            sqlite3_finalize(stmt);
            return SqlStatement(_db, sql);
        }
        // The address of the lent flag stays valid as the map grows, because unordered_map does
        // not move its elements on a rehash.
        it = _kept.emplace(sql, Kept{stmt, false}).first;
    }
    // Lending the handle twice would let the inner use reset the outer loop's position; the extra
    // statement owns its handle and finalizes it.
    if (it->second.lent) return SqlStatement(_db, sql);
    return SqlStatement(_db, it->second.stmt, &it->second.lent);
}

}  // namespace server
