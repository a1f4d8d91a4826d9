#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "billiard/vo/HittingBallVo.h"
#include "common/math/Vector2D.h"

namespace billiard {

// One rest of the balls: the shot that led to it, its fault bits, the balls in play with their
// positions (in the order of the table's ball list) and the numbers of all other balls.
struct RoundRecordVo {
    std::optional<HittingBallVo> hittingBallVo;
    std::vector<int> ballsNumber;
    std::vector<common::Vector2D> ballsPosition;
    std::vector<int> inPocketBall;
    int faultType = 0;

    // Fills all five from the current game and the table's ball list.
    void recordDatas();
};

// Text form of a snapshot.
struct RoundRecordSeralVo {
    int faultType = 0;
    std::string ballNumbers;
    std::string ballsInPocket;
    std::vector<std::string> postionDatas;
};

}  // namespace billiard
