#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// One prepared statement. Values only ever travel as bound parameters; the SQL text itself is
// always a constant of the server.
class SqlStatement {
  public:
    SqlStatement(sqlite3* db, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool ok() const { return _stmt != nullptr; }
    const std::string& error() const { return _error; }

    // Parameters are numbered from 1, as SQLite counts them.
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
    void reset();

    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::vector<uint8_t> blob(int column) const;
    bool isNull(int column) const;
    std::optional<int64_t> optionalInteger(int column) const;
    std::optional<std::string> optionalText(int column) const;

  private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    std::string _error;
};

}  // namespace server
