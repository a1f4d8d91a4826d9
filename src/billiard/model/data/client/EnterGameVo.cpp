/*
 * Formats a start request as one line of text; the entry code, invite id and payload are left out.
 */
#include "billiard/model/data/client/EnterGameVo.h"

namespace billiard {

std::string EnterGameVo::toString() const {
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    return "{ EnterGameVo," + flag(isLocalGame) + "," + std::to_string(gameType) + "," + roomTypeStr() + "," +
           std::to_string(betCoin) + "," + flag(isFromData) + ",}";
}

}  // namespace billiard
