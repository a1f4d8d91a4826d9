#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// The leaderboards, worked out from the accounts and the booked results. A full type is catalog
// × 100 + type: catalogs 1 all time, 2 the last 7 days, 3 the last 30 days; types 1 coins held
// (all time only), 2 coins won, 4 wins, 6 best time-mode score, 7 seconds played, 8 wins per
// thousand games.
class RankBoard {
  public:
    struct Row {
        int64_t value = 0;
        std::string userId;
        std::string username;
        std::string imgUrl;
        int32_t exp = 0;
    };

    RankBoard(LobbyDatabase& db, const platform::Clock& wallClock) : _db(db), _clock(wallClock) {}

    static bool validType(int32_t fullType);
    static const std::vector<int32_t>& allTypes();

    // Highest value first; players with nothing to show are not placed.
    std::vector<Row> board(int32_t fullType);
    // Rows as the leaderboard call answers them: "value,userId,name#picture#exp", name and
    // picture in Base64.
    std::vector<std::string> rowTexts(int32_t fullType, int32_t start, int32_t count);
    // "type,value,position;..." for every board, positions from 0, -1 when not placed.
    std::string positionsText(const std::string& userId);
    // Development and test data: n made-up players ("seed player 1" ... with user ids 9000001...)
    // with coins, experience and game records spread over the last 40 days, so every board and
    // period has rows. Players already there are kept as they are. False when the writes failed.
    bool seedPlayers(int32_t n, std::string* error = nullptr);
    static std::string seedUserId(int32_t i);
    // "value,userId" of each friend on the board.
    std::vector<std::string> friendTexts(int32_t fullType, const std::vector<std::string>& userIds);

  private:
    LobbyDatabase& _db;
    const platform::Clock& _clock;
};

}  // namespace server
