/*
 * Formats a room as one line of text, leaving out its title and aiming, power and spin limits.
 */
#include "billiard/model/data/client/RoomVo.h"

namespace billiard {

std::string RoomVo::toString() const {
    return "{[RoomVo]" + roomType + " , " + std::to_string(bet) + " , " + std::to_string(minCoin) + " , " +
           std::to_string(onlineUser) + " , " + std::to_string(minExp) + "}";
}

}  // namespace billiard
