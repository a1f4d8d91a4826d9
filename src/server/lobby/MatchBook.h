#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Clock.h"
#include "server/lobby/AccountStore.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// The match server's side door into the lobby, reached only by signed calls from the loopback
// host: it marks and clears a player's unfinished match (so a log-in and returnRoom1102 send the
// player back into it) and books each game's result once per match name and game number.
//
//   {"op": "mark",   "userId": U, "matchName": M}
//   {"op": "clear",  "userId": U, "matchName": M}          (matchName optional: any match)
//   {"op": "leave",  "userId": U, "matchName": M}          (the player left its wait room)
//   {"op": "result", "matchName": M, "gameNo": N, "winnerId": W, "loserId": L, "winCoin": C,
//    "winExp": X, "lostExp": Y, "gameTime": S, "usedAimTools": {U: [g, s, b], ...},
//    "computerId": W or L (only in a room against the computer)}
// A result answers the players' coins, diamonds and aim tools (the computer has no account and
// is left out); booking it again changes nothing and answers the same.
class MatchBook {
  public:
    static constexpr const char* PATH = "/internal/match";

    MatchBook(LobbyDatabase& db, AccountStore& accounts, const LobbyConfig& config, std::string matchHost,
              int32_t matchPort, const platform::Clock& wallClock)
        : _db(db),
          _accounts(accounts),
          _config(config),
          _matchHost(std::move(matchHost)),
          _matchPort(matchPort),
          _clock(wallClock) {}

    struct Reply {
        int status = 200;
        std::string body;  // JSON
    };
    Reply handle(const std::string& body);

  private:
    Reply mark(const std::string& userId, const std::string& matchName);
    Reply clear(const std::string& userId, const std::string& matchName);
    // Drops the player's waiting seat of that match, so the lobby pairs nobody with it.
    Reply leave(const std::string& userId, const std::string& matchName);
    LobbyDatabase& _db;
    AccountStore& _accounts;
    const LobbyConfig& _config;
    std::string _matchHost;
    int32_t _matchPort;
    const platform::Clock& _clock;
};

}  // namespace server
