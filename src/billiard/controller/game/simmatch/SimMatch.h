#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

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

// What the game and its table held for one traced turn of an 8-ball game, for checks of the trace
// against the game's own filing and a replay of the shot.
struct SimTurnFacts {
    std::uint64_t seed = 0;
    std::size_t turnIndex = 0;             // index into the game's "turns"
    std::vector<BallSimpleDataVo> layout;  // the table's balls as the shot was struck
    std::optional<HittingBallVo> shot;     // the shot the game recorded
    std::vector<int> filed;                // object balls the game filed on it, in its order
    bool cueBallPocketed = false;          // fault bit 1
};
using SimTurnProbe = std::function<void(const SimTurnFacts&)>;

class SimMatch {
  public:
    // A game that has not ended after this many turns, or this much virtual time, is a stall.
    static constexpr int MAX_TURNS = 400;
    static constexpr std::int64_t MAX_GAME_MS = 4 * 3600 * 1000;
    // Each game is written as it ends, so memory does not grow with the run; this caps its length.
    static constexpr int MAX_GAMES = 1000;

    // Reads "--seed N [--level L] [--mode 8ball|time] [--games K]"; nothing, with the reason,
    // on a bad or unknown argument.
    static std::optional<SimMatchOptions> parseArgs(const std::vector<std::string>& args, std::string& error);
    // One JSON object {"games": [...], "summary": {...}}, the same bytes for the same options,
    // written to `out` a game at a time. `probe` hears every turn of an 8-ball game as it is traced.
    static void run(const SimMatchOptions& options, std::ostream& out, const SimTurnProbe& probe = {});
    static std::string run(const SimMatchOptions& options);

    // The computer's choice at `level` for the seat on turn, played as a player's controls play
    // it: the ball in hand placed, aim, spin and power set, then the table's commit. The online
    // player strikes its shots this way too. Nothing without a cue ball.
    static void playSearchedShot(platform::mvc::Facade& facade, TableMediator& table, int level);
};

}  // namespace billiard
