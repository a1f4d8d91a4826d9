/*
 * Formats a ball-rest report as one bracketed line of text, giving only the number of ball
 * positions rather than the positions themselves.
 */
#include "billiard/model/data/server/BallMoveFinishVo.h"

#include "billiard/model/data/server/RecordText.h"

namespace billiard {

// ballSide is optional and is tested before it is dereferenced; an absent one prints as null.
std::string BallMoveFinishVo::toString() const {
    return "[BallMoveFinishVo user=" + userId + " hc=" + std::to_string(currHittingCount) +
           " fault=" + std::to_string(faultCode) + " got=" + std::to_string(gameOverType) +
           " combo=" + std::to_string(comboBall) + " count=" + std::to_string(ballCounts) +
           " pocketed=" + RecordText::ints(inPocketBalls) +
           " side=" + (ballSide ? RecordText::texts(*ballSide) : std::string("null")) +
           " balls=" + std::to_string(ballPositions.size()) + " oper=" + RecordText::optionalText(operDatas) +
           "]";
}

}  // namespace billiard
