#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace billiard {

// The start of the next turn, made by the local referee or received from the match server
// (alias "zdv.billards.vo.NextRoundVo"). A missing foul list differs from an empty one: missing
// is an error, empty clears the shooter's.
struct NextRoundVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.NextRoundVo";
    std::string nextRoundUserId;  // in local games the seat role, "0" or "1"
    int hittingBallCount = 0;
    int countDown = 0;  // seconds
    std::optional<std::vector<int>> fouls;
    bool nextRoundIsFreeBall = false;
    bool lastRoundIsTimeout = false;
    std::optional<std::map<std::string, std::vector<int>>> foulDatas;
    std::optional<std::vector<int>> multiples;  // combo, one shot, foul
    bool needResetGame = false;
    bool isFromData = false;
    int32_t receiveTime = 0;  // ms since start when the turn was taken in
    std::optional<std::string> sourceHash;
    std::optional<std::string> targetHash;

    std::string toString() const;
};

}  // namespace billiard
