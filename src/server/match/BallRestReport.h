#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"

namespace server {

// A client's ball-rest report (R 24) as the match server reads it: what the device says the balls
// did on one shot. The room compares it with its own play; it decides nothing.
struct BallRestReport {
    int hitCountByte = 0;  // the low 8 bits of the shot's hit count
    int faultCode = 0;
    int gameOverType = -1;  // -1, -2, 1..4 or 100
    int ballCount = 0;
    int comboBall = 0;  // the reporter's own run: not compared
    std::vector<std::uint8_t> ballsBlock;
    std::vector<billiard::BallSimpleDataVo> balls;
    std::vector<int> inPocketBalls;
    std::vector<std::string> ballSide;  // empty, or the owners of balls 1..7 and 9..15
    std::string operDatas;              // the reporter's own counters: not compared
};

}  // namespace server
