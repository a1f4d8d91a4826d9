/*
 * Finds owned cues, writes the inventory text and adds to currencies within fixed bounds.
 */
#include "server/lobby/Account.h"

namespace server {

OwnedCue* Account::cue(const std::string& id) {
    for (auto& c : cues)
        if (c.cueId == id) return &c;
    return nullptr;
}

std::string Account::cueDatasText() const {
    std::string out;
    for (const auto& c : cues) {
        if (!out.empty()) out += ";";
        out += "1," + c.cueId + "," + std::to_string(c.charges) + (c.autoFixOff ? ",1" : "");
    }
    if (!out.empty()) out += ";";
    out += "6," + cueId;
    return out;
}

int32_t Account::add(int32_t value, int64_t delta) {
    // The sum is taken in 64 bits: 2147483600 plus 100 would overflow int32_t, but here ends at
    // 2147483647.
    int64_t v = int64_t(value) + delta;
    if (v < 0) return 0;
    if (v > INT32_MAX) return INT32_MAX;
    return int32_t(v);
}

}  // namespace server
