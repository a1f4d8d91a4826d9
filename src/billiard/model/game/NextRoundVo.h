#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace billiard {

// The start of the next turn, made by the local referee or received from the match server.
// A missing foul list differs from an empty one: missing is an error, empty clears the shooter's.
struct NextRoundVo {
    std::string nextRoundUserId;
    int hittingBallCount = 0;
    int countDown = 0;
    std::optional<std::vector<int>> fouls;
    bool nextRoundIsFreeBall = false;
    bool lastRoundIsTimeout = false;
    std::optional<std::map<std::string, std::vector<int>>> foulDatas;
    std::optional<std::vector<int>> multiples;
    bool needResetGame = false;
    bool isFromData = false;
};

}  // namespace billiard
