#pragma once

#include <array>
#include <string>

namespace billiard {

// One room's multiple-mode table: bonuses for runs of 2..8 counted pots, for 2..5 pots in one
// shot, and the per-foul addition with its cap.
struct MultipleModeVo {
    std::string roomType;
    std::array<int, 7> combo{};
    std::array<int, 4> onShot{};
    int foulAdd = 0;
    int foulMax = 0;
};

}  // namespace billiard
