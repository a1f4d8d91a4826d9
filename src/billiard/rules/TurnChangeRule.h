#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace billiard {

// Who shoots after a shot that did not end the game, whether with ball in hand, and the shooter's
// run of consecutive fouls. The local referee applies it after judging a shot; the match server
// applies it to the fault bits both players reported (and to a shot clock that ran out), so both
// sides always agree on the turn.
struct TurnChangeRule {
    static constexpr std::uint32_t FAULT_OPPONENT_BALL_IN_POCKET = 4;
    static constexpr std::uint32_t FAULT_SHOT_TIME_OUT = 256;
    static constexpr std::size_t MAX_FOULS = 3;

    struct Result {
        bool passes = false;          // the other seat shoots next
        bool nextIsFreeBall = false;  // the next shooter has ball in hand
        // The shooter's fouls with this shot's entry appended (the newest MAX_FOULS); the list a
        // game-over record carries.
        std::vector<int> foulsWithShot;
        // The list the shooter carries into later turns: emptied by a shot without a foul.
        std::vector<int> foulsAfter;
        // foulsWithShot reached MAX_FOULS: the shooter loses (game-over type 4).
        bool threeFouls = false;
    };

    // faultMask: the shot's fault bits, bit 4 (only the opponent's balls pocketed) included, or
    // FAULT_SHOT_TIME_OUT for a shot clock that ran out; pocketedObjectBalls: object balls
    // pocketed on the shot; foulsBefore: the shooter's fouls before it, oldest first.
    //
    // The turn passes after any fault bit or when nothing was pocketed; ball in hand follows
    // every fault but bit 4 alone, which passes the turn without being a foul. A foul's entry is
    // the mask without bit 4.
    static Result afterShot(std::uint32_t faultMask, int pocketedObjectBalls, std::vector<int> foulsBefore);
};

}  // namespace billiard
