#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/lobby/SqlStatement.h"

struct sqlite3;

namespace server {

// The lobby server's state: one SQLite file in the data folder holding accounts, sessions, sync
// replies, rooms, shop, awards, tasks, tricks, reviews and results as plain tables.
class LobbyDatabase {
  public:
    // ":memory:" keeps the state in memory (tests).
    static std::unique_ptr<LobbyDatabase> open(const std::filesystem::path& file,
                                               std::string* error = nullptr);
    // The same kind of file with another server's tables (the match server's ledger).
    static std::unique_ptr<LobbyDatabase> openWith(const std::filesystem::path& file, const char* schema,
                                                   std::string* error = nullptr);
    ~LobbyDatabase();
    LobbyDatabase(const LobbyDatabase&) = delete;
    LobbyDatabase& operator=(const LobbyDatabase&) = delete;

    SqlStatement prepare(const char* sql) { return SqlStatement(_db, sql); }
    // Runs the writes in one transaction: all of them or none. False (rolled back) when the
    // function returns false or a statement of it failed to commit.
    bool transaction(const std::function<bool()>& writes);
    int64_t lastInsertId() const;
    int changes() const;

  private:
    LobbyDatabase() = default;
    bool exec(const char* sql, std::string* error);
    sqlite3* _db = nullptr;
    int _depth = 0;
    bool _innerFailed = false;
};

}  // namespace server
