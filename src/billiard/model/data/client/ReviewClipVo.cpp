/*
 * Writes a clip back as "#"-separated text, where only a run carries its end shot; a whole-game
 * clip gives an empty string.
 */
#include "billiard/model/data/client/ReviewClipVo.h"

namespace billiard {

std::string ReviewClipVo::toString() const {
    auto n = [](std::uint32_t v) { return std::to_string(v); };
    if (type == TYPE_COMBO)
        return n(startShot) + "#" + n(endShot) + "#" + n(userId) + "#" + n(vaildCombo) + "#" + n(totalCombo);
    if (type == TYPE_ONE_SHOT)
        return n(startShot) + "#" + n(userId) + "#" + n(vaildCombo) + "#" + n(totalCombo);
    return {};
}

}  // namespace billiard
