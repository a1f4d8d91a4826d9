#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::mvc {
class Facade;
}

namespace billiard {

class TableMediator;

// Whole matches without a screen: both seats played by the computer opponent's code on the
// real match flow (game model, rules, playback, headless table) over a virtual clock.
struct SimMatchOptions {
    std::uint64_t seed = 1;
    int level = 5;
    std::string mode = "8ball";  // or "time"
    int games = 1;
};

class SimMatch {
  public:
    // A game that has not ended after this many turns, or this much virtual time, is a stall.
    static constexpr int MAX_TURNS = 400;
    static constexpr std::int64_t MAX_GAME_MS = 4 * 3600 * 1000;
    // The whole output is built in memory (about 13 KB a game), so a run is kept to this many.
    static constexpr int MAX_GAMES = 1000;

    // Reads "--seed N [--level L] [--mode 8ball|time] [--games K]"; nothing, with the reason,
    // on a bad or unknown argument.
    static std::optional<SimMatchOptions> parseArgs(const std::vector<std::string>& args, std::string& error);
    // One JSON object {"games": [...], "summary": {...}}, the same bytes for the same options.
    static std::string run(const SimMatchOptions& options);

    // The computer's choice at `level` for the seat on turn, played as a player's controls play
    // it: the ball in hand placed, aim, spin and power set, then the table's commit. The online
    // player strikes its shots this way too. Nothing without a cue ball.
    static void playSearchedShot(platform::mvc::Facade& facade, TableMediator& table, int level);
};

}  // namespace billiard
