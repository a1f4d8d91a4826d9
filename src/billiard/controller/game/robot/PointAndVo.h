#pragma once

#include "billiard/vo/HittingBallVo.h"

namespace billiard {

// One candidate shot of the computer opponent.
struct PointAndVo {
    int point = 0;
    int type = 0;
    int targetBallNumber = -1;
    double targetToPocketDist = -1;
    double guideToTargetDist = -1;
    bool targetBallInPocket = false;
    bool guideBallInPocket = false;
    HittingBallVo hitBallVo;
};

}  // namespace billiard
