#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"

namespace server {

// A client's ball-rest report (R 24) as the match server reads it: what the balls did on one shot.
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

    // Both players saw the same shot: hit count, faults, verdict, ball count, the balls block,
    // the pocketed balls and the groups. The counters and the run are each player's own.
    bool sameOutcome(const BallRestReport& other) const {
        return hitCountByte == other.hitCountByte && faultCode == other.faultCode &&
               gameOverType == other.gameOverType && ballCount == other.ballCount &&
               ballsBlock == other.ballsBlock && inPocketBalls == other.inPocketBalls &&
               ballSide == other.ballSide;
    }
    // Object balls pocketed on the shot (the cue ball not counted).
    int pocketedObjectBalls() const {
        int n = 0;
        for (int b : inPocketBalls) n += b != 0;
        return n;
    }
};

}  // namespace server
