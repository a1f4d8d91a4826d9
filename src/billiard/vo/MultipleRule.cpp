/*
 * Steps the three multiplier parts by table look-up, with each bonus or foul first dropping the
 * starting 1.
 */
#include "billiard/vo/MultipleRule.h"

#include <algorithm>

namespace billiard {

void MultipleRule::dropBase() {
    if (parts[0] == 1) parts[0] = 0;
}

void MultipleRule::foul() {
    dropBase();
    // The foul part grows by foulAdd per foul and stops at foulMax.
    parts[2] = std::min(table.foulMax, parts[2] + table.foulAdd);
}

void MultipleRule::oneShot(int balls) {
    if (balls < 2) return;
    dropBase();
    // Two balls read index 0; five or more read index 3.
    parts[1] += table.onShot[static_cast<size_t>(std::min(balls - 2, 3))];
}

void MultipleRule::combo(int run) {
    if (run < 2) return;
    dropBase();
    // A run of 2 reads index 0; 8 or more read index 6.
    parts[0] += table.combo[static_cast<size_t>(std::min(run - 2, 6))];
}

void MultipleRule::atGameOver(int run, int lastShotBalls, bool isFoul) {
    combo(run);
    oneShot(lastShotBalls);
    if (isFoul) foul();
}

}  // namespace billiard
