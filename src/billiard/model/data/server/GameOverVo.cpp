/*
 * Formats a game's verdict as one bracketed line of text, leaving lists, the foul map and the
 * optional multiples to RecordText.
 */
#include "billiard/model/data/server/GameOverVo.h"

#include "billiard/model/data/server/RecordText.h"

namespace billiard {

// exp shows the winner's value before the loser's. The self part holds user id, coins, diamonds
// and aim tools, in that order.
std::string GameOverVo::toString() const {
    return "[GameOverVo local=" + std::string(isLocal ? "true" : "false") +
           " got=" + std::to_string(gameOverType) + " winner=" + winPlayerId +
           " winCoin=" + std::to_string(winCoin) + " hits=" + std::to_string(hitBallCount) +
           " exp=" + std::to_string(winExp) + "/" + std::to_string(lostExp) +
           " fouls=" + RecordText::foulMap(foulsDatas) + " multiples=" + RecordText::optionalInts(multiple) +
           " self=" + userId + "," + std::to_string(coin) + "," + std::to_string(diamonds) + "," +
           RecordText::ints(aimTools) + " tasks=" + RecordText::ints(tasksInfo) + "]";
}

}  // namespace billiard
