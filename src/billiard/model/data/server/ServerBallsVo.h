#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

// Registered for the servers (alias "zdv.billards.vo.BallsVo"); no code of the client fills or
// reads it.
struct ServerBallsVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.BallsVo";
    int32_t gameType = 0;
    int32_t ballCount = 0;
    double setSpace = 0;
    double radiusSqrt3 = 0;
    std::vector<BallSimpleDataVo> balls;
    std::optional<BallSimpleDataVo> guideBall;
};

}  // namespace billiard
