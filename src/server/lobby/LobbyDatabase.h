#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/common/SqlStatement.h"
#include "server/common/WalCheckpointer.h"

struct sqlite3;

namespace server {

// The lobby server's state: one SQLite file in the data folder holding accounts, sessions, sync
// replies, rooms, shop, awards, tasks, tricks, reviews and results as plain tables.
//
// The file is in WAL mode with synchronous = NORMAL: a commit is written to the log but not
// synced, so it survives the process being killed (the system holds the pages) but the last
// commits may be lost if the machine itself loses power. The log is copied into the file by a
// thread of its own (WalCheckpointer), never by a request.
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

    // Statements are prepared once per connection and kept.
    SqlStatement prepare(const char* sql) { return _statements->prepare(sql); }
    // Runs the writes in one transaction: all of them or none. False (rolled back) when the
    // function returns false or a statement of it failed to commit.
    bool transaction(const std::function<bool()>& writes);
    int64_t lastInsertId() const;
    int changes() const;
    // The background checkpoints (none in memory).
    WalCheckpointer::Stats checkpoints() const {
        return _checkpoints ? _checkpoints->stats() : WalCheckpointer::Stats{};
    }

  private:
    LobbyDatabase() = default;
    bool exec(const char* sql, std::string* error) { return execSql(_db, sql, error); }
    sqlite3* _db = nullptr;
    std::unique_ptr<SqlStatementCache> _statements;
    std::unique_ptr<WalCheckpointer> _checkpoints;
    int _depth = 0;
    bool _innerFailed = false;
};

}  // namespace server
