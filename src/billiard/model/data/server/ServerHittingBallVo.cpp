/*
 * Renders one shot as a single line of text, passing its doubles through numberText.
 */
#include "billiard/model/data/server/ServerHittingBallVo.h"

#include "billiard/model/data/server/Md5.h"

namespace billiard {

std::string ServerHittingBallVo::toString() const {
    // The aim tool value and both hashes are not printed, so shots differing only there give the
    // same text.
    return "[HittingBallVo user=" + userId + " hc=" + std::to_string(ballHittingCount) +
           " power=" + std::to_string(power) + " point=" + numberText(guideBallPointX) + "," +
           numberText(guideBallPointY) + " position=" + numberText(guideBallPositionX) + "," +
           numberText(guideBallPositionY) + " velocity=" + numberText(velocityX) + "," +
           numberText(velocityY) + "]";
}

}  // namespace billiard
