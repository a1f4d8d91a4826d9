#pragma once

#include <cstdint>
#include <string>

namespace billiard {

class TableMediator;

// The table's simulation-timer figures a re-entry report carries, joined by ",": ms since the
// timer last started, its tick count, the steps it skipped, whether it runs, and the table's
// game-over flag. Without a table every field reads "null".
class TableFigures {
  public:
    static std::string text(const TableMediator* table, std::int64_t nowMs);
};

}  // namespace billiard
