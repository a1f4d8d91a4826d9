/*
 * Prints a turn record as one line with short keys. Unset lists show as "null" and empty ones as
 * "[]", so the two stay apart; receiveTime and both hashes are not printed.
 */
#include "billiard/model/data/server/NextRoundVo.h"

#include "billiard/model/data/server/RecordText.h"

namespace billiard {

std::string NextRoundVo::toString() const {
    std::string fds = foulDatas ? RecordText::foulMap(*foulDatas) : std::string("null");
    return "[NextRoundVo uid=" + nextRoundUserId + " hc=" + std::to_string(hittingBallCount) +
           " cd=" + std::to_string(countDown) + " fs=" + RecordText::optionalInts(fouls) +
           " fb=" + (nextRoundIsFreeBall ? "true" : "false") +
           " lto=" + (lastRoundIsTimeout ? "true" : "false") + " fds=" + fds +
           " mm=" + RecordText::optionalInts(multiples) + " reset=" + (needResetGame ? "true" : "false") +
           " fromData=" + (isFromData ? "true" : "false") + "]";
}

}  // namespace billiard
