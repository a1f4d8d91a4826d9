/*
 * Packs the last rounds of a game into two comma-separated hex texts, one of ball layouts and one
 * of shots. Numbers are written at fixed width, high byte first, so records need no inner
 * separators.
 */
#include "billiard/model/data/client/SimpleRoundRecordVo.h"

#include <bit>
#include <cstring>

namespace billiard {

namespace {
void putHex(std::string& out, uint8_t b) {
    static const char* kHex = "0123456789abcdef";
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
}
void putU32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) putHex(out, static_cast<uint8_t>(v >> s));
}
void putF64(std::string& out, double d) {
    // The raw bits are written, so no precision is lost: 1.0 becomes "3ff0000000000000".
    uint64_t v = std::bit_cast<uint64_t>(d);
    for (int s = 56; s >= 0; s -= 8) putHex(out, static_cast<uint8_t>(v >> s));
}
}  // namespace

std::string SimpleRoundRecordVo::layoutHex(const std::vector<Ball>& balls) {
    std::string out;
    // Each ball takes 8 + 16 + 16 = 40 digits.
    out.reserve(balls.size() * 40);
    for (const Ball& b : balls) {
        putU32(out, b.number);
        putF64(out, b.x);
        putF64(out, b.y);
    }
    return out;
}

std::string SimpleRoundRecordVo::shotHex(const Shot& s) {
    std::string out;
    // Six doubles and two bytes: 6 * 16 + 2 * 2 = 100 digits.
    out.reserve(100);
    for (double d : {s.vx, s.vy, s.spinX, s.spinY, s.cueX, s.cueY}) putF64(out, d);
    putHex(out, s.playerIndex);
    putHex(out, s.power);
    return out;
}

SimpleRoundRecordVo SimpleRoundRecordVo::fromRounds(std::vector<Round> rounds, const Round& currentTable,
                                                    size_t keep) {
    // A lone round would give a layout but no shot, so the current table is added as a second one.
    if (rounds.size() == 1) rounds.push_back(currentTable);
    size_t first = rounds.size() > keep ? rounds.size() - keep : 0;
    SimpleRoundRecordVo vo;
    for (size_t i = first; i < rounds.size(); ++i) {
        if (i > first) vo.ballDatas += ",";
        vo.ballDatas += layoutHex(rounds[i].balls);
        // The first kept round gives only its layout, so there is one shot fewer than layouts: 5
        // rounds with keep 3 give layouts 2, 3, 4 and shots 3, 4.
        if (i > first) {
            if (i > first + 1) vo.hitDatas += ",";
            vo.hitDatas += shotHex(rounds[i].shot);
        }
    }
    return vo;
}

}  // namespace billiard
