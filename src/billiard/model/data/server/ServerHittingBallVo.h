#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace billiard {

// One shot on the wire (alias "zdv.billards.vo.HittingBallVo"): the player's own online shot,
// the computer's shot of an online room sent on its behalf, or the opponent's shot received.
struct ServerHittingBallVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.HittingBallVo";
    std::string userId;
    std::int32_t ballHittingCount = 0;
    double guideBallPointX = 0, guideBallPointY = 0;
    double guideBallPositionX = 0, guideBallPositionY = 0;
    double velocityX = 0, velocityY = 0;
    std::int32_t power = 0;
    std::int32_t useAimTool = -1;
    std::optional<std::string> sourceHash;
    std::optional<std::string> targetHash;

    std::string toString() const;
};

}  // namespace billiard
