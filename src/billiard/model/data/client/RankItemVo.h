#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace billiard {

// One row of a leaderboard.
struct RankItemVo {
    int32_t rankNo = 0;  // the place, from 1 (-1 while a friends' board is being sorted)
    uint32_t rankVal = 0;
    std::string userId;
    std::string username;
    std::optional<std::string> imgUrl;  // none when the player has no picture
    int32_t exp = 0;
};

using RankItemVoPtr = std::shared_ptr<RankItemVo>;

}  // namespace billiard
