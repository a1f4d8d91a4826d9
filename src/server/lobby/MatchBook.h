#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Clock.h"
#include "server/lobby/AccountStore.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// The match server's side door into the lobby, reached only by signed calls from the loopback
// host: it marks and clears a player's unfinished match (so a log-in and returnRoom1102 send the
// player back into it) and books each game's result once per match key and game number.
//
//   {"op": "mark",   "userId": U, "matchName": M, "matchId": I}
//   {"op": "clear",  "userId": U, "matchName": M}          (matchName optional: any match)
//   {"op": "robot",  "matchId": I}   may the computer take the free seat? {"ok": bool}
//   {"op": "abandon", "matchId": I}  its room ended before a game: pair no one else into it
//   {"op": "reset"}                  the match server started afresh: it holds no match
//   {"op": "result", "matchKey": K, "matchName": M, "gameNo": N, "winnerId": W, "loserId": L,
//    "winCoin": C, "winExp": X, "lostExp": Y, "gameTime": S, "usedAimTools": {U: [g, s, b], ...},
//    "computerId": W or L (only in a room against the computer)}
// The match key is the lobby's match id (with ".userId" for a room the match server opened
// itself under that id). A result answers the players' coins, diamonds and aim tools (the
// computer has no account and is left out); booking it again changes nothing and answers the
// same with "booked": false; the same key and game with other players is refused (409).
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

    // A player paired into a waiting match gets this long to arrive before the computer may sit.
    static constexpr int64_t PAIRED_ARRIVAL_MS = 60000;

  private:
    // Runs `change` on the stored account in one transaction (404 without it, 500 when it fails).
    Reply withAccount(const std::string& userId, const std::function<bool(Account&)>& change);
    // The account is in no match any more (the caller's transaction stores it).
    bool unmark(Account& a);
    Reply mark(const std::string& userId, const std::string& matchName, int64_t matchId);
    Reply clear(const std::string& userId, const std::string& matchName);
    Reply robot(int64_t matchId);
    Reply reset();
    Reply result(const nlohmann::json& j);
    LobbyDatabase& _db;
    AccountStore& _accounts;
    const LobbyConfig& _config;
    std::string _matchHost;
    int32_t _matchPort;
    const platform::Clock& _clock;
};

}  // namespace server
