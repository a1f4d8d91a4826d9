#pragma once

#include <array>

namespace billiard {

// The multiple mode's multiplier: a combo part, a one-shot part and a foul part, which the local
// referee and the match server step alike, so an online room's multiplier is the same whoever
// counts it. Starts at [1, 0, 0]; the starting 1 goes with the first bonus of any kind.
struct MultipleRule {
    struct Table {
        std::array<int, 7> combo{};   // runs of 2..8 counted pots
        std::array<int, 4> onShot{};  // 2..5 counted pots in one shot
        int foulAdd = 0;
        int foulMax = 0;
    };

    Table table;
    std::array<int, 3> parts{1, 0, 0};

    MultipleRule() = default;
    explicit MultipleRule(const Table& t) : table(t) {}

    // A fouled turn.
    void foul();
    // A shot that potted this many counted balls (nothing below 2).
    void oneShot(int balls);
    // A run of this many counted pots closed (nothing below 2).
    void combo(int run);
    // The end of the game: the run and the last shot count, and a foul unless the game was won
    // cleanly on the 8-ball.
    void atGameOver(int run, int lastShotBalls, bool isFoul);
    int total() const { return parts[0] + parts[1] + parts[2]; }

  private:
    void dropBase();
};

}  // namespace billiard
