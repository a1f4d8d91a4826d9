#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace billiard {

// The last rounds of a game in text form, carried by the error report.
struct SimpleRoundRecordVo {
    std::string ballDatas;
    std::string hitDatas;

    SimpleRoundRecordVo() = default;
    SimpleRoundRecordVo(std::string balls, std::string hits)
        : ballDatas(std::move(balls)), hitDatas(std::move(hits)) {}

    struct Ball {
        uint32_t number = 0;
        double x = 0;
        double y = 0;
    };
    struct Shot {
        double vx = 0, vy = 0;        // velocity
        double spinX = 0, spinY = 0;  // spin point
        double cueX = 0, cueY = 0;    // cue-ball position
        uint8_t playerIndex = 0;
        uint8_t power = 0;
    };
    struct Round {
        std::vector<Ball> balls;  // the balls in play
        Shot shot;
    };

    // Lower-case hex, two digits a byte: per ball a big-endian uint32 number, then x and y as
    // big-endian doubles.
    static std::string layoutHex(const std::vector<Ball>& balls);
    // The 50-byte shot: six big-endian doubles, then player index and power, one byte each.
    static std::string shotHex(const Shot& shot);

    // The last `keep` rounds, oldest first: every layout joined by ",", and the shots of every
    // round after the first joined by ",". A game with a single round gets the current table
    // appended first, so it reports two layouts and one shot.
    static SimpleRoundRecordVo fromRounds(std::vector<Round> rounds, const Round& currentTable,
                                          size_t keep = 6);
};

}  // namespace billiard
