/*
 * Wraps one SQLite statement: the constructor prepares it, binds are chained, then step walks the
 * rows or run executes it once, and integer and text read the current row. A failed prepare or
 * bind is remembered and shows up as false from step or run.
 */
#include "SqlQuery.h"

#include <sqlite3.h>

namespace providers {

bool execSql(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = msg ? msg : "SQLite error";
    sqlite3_free(msg);
    return false;
}

SqlQuery::SqlQuery(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }
}

SqlQuery::~SqlQuery() {
    sqlite3_finalize(_stmt);
}

// SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be passed.
SqlQuery& SqlQuery::bind(int index, const std::string& text) {
    if (!_stmt ||
        sqlite3_bind_text(_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        _failed = true;
    return *this;
}

SqlQuery& SqlQuery::bind(int index, int64_t value) {
    if (!_stmt || sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) _failed = true;
    return *this;
}

// False means no more rows or an error alike.
bool SqlQuery::step() {
    if (!_stmt || _failed) return false;
    return sqlite3_step(_stmt) == SQLITE_ROW;
}

bool SqlQuery::run() {
    if (!_stmt || _failed) return false;
    const int rc = sqlite3_step(_stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

int64_t SqlQuery::integer(int column) const {
    return _stmt ? sqlite3_column_int64(_stmt, column) : 0;
}

std::string SqlQuery::text(int column) const {
    if (!_stmt) return {};
    const auto* p = sqlite3_column_text(_stmt, column);
    // The byte count is asked for after the text it measures, and keeps embedded zero bytes; NULL
    // reads as empty.
    return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(_stmt, column)))
             : std::string();
}

}  // namespace providers
