#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace billiard {

// One headless online player: the device log-in with the lobby server, a seat by room type or a
// vs-friend code, then every game through the game's match connection, its table and its rules,
// each own shot the computer's search chose.
struct SimOnlineOptions {
    std::string lobbyHost;
    int lobbyPort = 0;
    std::string deviceId;
    std::string roomType;    // --room
    std::string friendMode;  // "create" or "join"
    std::string entryCode;   // with "join"
    int games = 1;
    std::uint64_t seed = 1;
    int level = 5;
    double timeScale = 1.0;
};

class SimOnline {
  public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_BAD_ARGUMENTS = 2;
    static constexpr int EXIT_STALL = 3;
    static constexpr int MAX_GAMES = 100;
    // Real seconds without any progress (a turn, a result, a seat) before the run is a stall.
    static constexpr int STALL_SECONDS = 60;

    static std::optional<SimOnlineOptions> parseArgs(const std::vector<std::string>& args,
                                                     std::string& error);
    // Plays the run; lines go to `out` (a creator's entry code first, then the one result
    // object). Returns the exit status.
    static int run(const SimOnlineOptions& options, std::ostream& out);
};

}  // namespace billiard
