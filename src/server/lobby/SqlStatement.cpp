/*
 * Keeps one SQLite prepared statement from compile to finalize: the constructor prepares it,
 * chained binds fill it, step or run advances it, and the column getters read the current row. A
 * failed prepare leaves _stmt null, which the other methods tolerate: binds do nothing, step and
 * run return false, and reads give zero or empty values. A caller can therefore notice the failure
 * at its first step or run.
 */
#include "server/lobby/SqlStatement.h"

#include <sqlite3.h>

namespace server {

SqlStatement::SqlStatement(sqlite3* db, const char* sql) : _db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
        _error = sqlite3_errmsg(db);
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(_stmt);
}

SqlStatement& SqlStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary, such as the
    // string built by the const char* overload, may die right after.
    if (_stmt) sqlite3_bind_text(_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
}
SqlStatement& SqlStatement::bind(int index, const char* text) {
    return bind(index, std::string(text));
}
SqlStatement& SqlStatement::bind(int index, int64_t value) {
    if (_stmt) sqlite3_bind_int64(_stmt, index, value);
    return *this;
}
SqlStatement& SqlStatement::bind(int index, double value) {
    if (_stmt) sqlite3_bind_double(_stmt, index, value);
    return *this;
}
SqlStatement& SqlStatement::bindBlob(int index, const std::vector<uint8_t>& bytes) {
    if (_stmt) sqlite3_bind_blob(_stmt, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}
SqlStatement& SqlStatement::bindNull(int index) {
    if (_stmt) sqlite3_bind_null(_stmt, index);
    return *this;
}
SqlStatement& SqlStatement::bindOptional(int index, const std::optional<int64_t>& value) {
    return value ? bind(index, *value) : bindNull(index);
}
SqlStatement& SqlStatement::bindOptional(int index, const std::optional<std::string>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

bool SqlStatement::step() {
    if (!_stmt) return false;
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    // The normal end of the rows leaves _error alone, so on a fresh statement an empty error()
    // after false means there was nothing more to read.
    if (rc != SQLITE_DONE) _error = sqlite3_errmsg(_db);
    return false;
}

bool SqlStatement::run() {
    if (!_stmt) return false;
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    _error = sqlite3_errmsg(_db);
    return false;
}

void SqlStatement::reset() {
    if (_stmt) {
        sqlite3_reset(_stmt);
        // sqlite3_reset keeps the old bindings; without this a parameter not bound again would
        // carry its last value into the next run.
        sqlite3_clear_bindings(_stmt);
    }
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
    // The explicit length keeps text with embedded zero bytes whole; a NULL column becomes an
    // empty string, which only isNull can tell apart.
    return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(_stmt, column)))
             : std::string();
}
std::vector<uint8_t> SqlStatement::blob(int column) const {
    if (!_stmt) return {};
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(_stmt, column));
    int n = sqlite3_column_bytes(_stmt, column);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}
bool SqlStatement::isNull(int column) const {
    return !_stmt || sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}
std::optional<int64_t> SqlStatement::optionalInteger(int column) const {
    if (isNull(column)) return std::nullopt;
    return integer(column);
}
std::optional<std::string> SqlStatement::optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

}  // namespace server
