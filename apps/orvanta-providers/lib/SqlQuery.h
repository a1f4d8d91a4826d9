#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace providers {

// Runs constant SQL text (schema, pragmas); false with SQLite's message in *error on a failure.
bool execSql(sqlite3* db, const char* sql, std::string* error);

// One prepared statement. Values only ever travel as bound parameters; the SQL text is always a
// constant of the program.
class SqlQuery {
  public:
    SqlQuery(sqlite3* db, const char* sql);
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    bool ok() const { return _stmt != nullptr; }
    // Parameters are numbered from 1, as SQLite counts them.
    SqlQuery& bind(int index, const std::string& text);
    SqlQuery& bind(int index, int64_t value);
    // True while a row is there to read.
    bool step();
    // A statement without rows; false on an error.
    bool run();
    int64_t integer(int column) const;
    std::string text(int column) const;

  private:
    sqlite3_stmt* _stmt = nullptr;
    bool _failed = false;
};

}  // namespace providers
