#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// A shot as the match server takes it from a client: the player's own online shot, or the
// computer's shot of an online room sent on its behalf.
struct ServerHittingBallVo {
    std::string userId;
    std::int32_t ballHittingCount = 0;
    double guideBallPointX = 0, guideBallPointY = 0;
    double guideBallPositionX = 0, guideBallPositionY = 0;
    double velocityX = 0, velocityY = 0;
    std::int32_t power = 0;
    std::int32_t useAimTool = -1;
};

}  // namespace billiard
