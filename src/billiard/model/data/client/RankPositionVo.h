#pragma once

#include <cstdint>
#include <memory>

namespace billiard {

// The player's own place in one leaderboard.
struct RankPositionVo {
    int32_t fullRankType = 0;  // catalog x 100 + type
    int32_t value = 0;
    int32_t position = -1;   // from 1; negative: not placed
    bool isFriends = false;  // a place among the friends
};

using RankPositionVoPtr = std::shared_ptr<RankPositionVo>;

}  // namespace billiard
