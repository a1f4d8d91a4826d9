/*
 * Formats the state of a game as one bracketed line, nesting the text of the records it holds.
 */
#include "billiard/model/data/server/EnterExistGameVo.h"

#include "billiard/model/data/server/RecordText.h"

namespace billiard {

// Each record pointer is tested first and prints as null when unset. The start record adds only
// its fullname, and the users only their number.
std::string EnterExistGameVo::toString() const {
    return "[EnterExistGameVo user=" + userId + " state=" + std::to_string(roomState) +
           " shot=" + (hittingBallVo ? hittingBallVo->toString() : std::string("null")) +
           " rest=" + (ballMoveFinishVo ? ballMoveFinishVo->toString() : std::string("null")) +
           " start=" + (startGameVo ? startGameVo->fullname : std::string("null")) +
           " next=" + (nextRoundVo ? nextRoundVo->toString() : std::string("null")) +
           " users=" + std::to_string(users.size()) + " fouls=" + RecordText::foulMap(faultDatas) + "]";
}

}  // namespace billiard
