#pragma once

#include <optional>
#include <string>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

// The online ball-rest report: what this client saw when the balls came to rest (alias
// "zdv.billards.vo.BallMoveFinishVo").
struct BallMoveFinishVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.BallMoveFinishVo";
    std::string userId;
    int currHittingCount = 0;
    int faultCode = 0;
    std::vector<int> inPocketBalls;
    std::optional<std::vector<std::string>> ballSide;
    int ballCounts = 0;
    int gameOverType = -1;
    std::vector<BallSimpleDataVo> ballPositions;
    int comboBall = 0;
    std::optional<std::string> operDatas;

    std::string toString() const;
};

}  // namespace billiard
