#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

// An unfinished local game as the store kept it, read without touching the game: the resume
// command lays it out. A save comes from a file anyone can edit, so every field is optional and
// a damaged one reads as its default.
struct SavedLocalGame {
    std::string roomType;
    std::optional<int> gameType;
    std::optional<std::vector<int>> aimTools;  // each 0 or more
    int robot = 0;
    std::optional<int> totalHits;  // all shots so far, 0 or more
    int currCombo = 0;
    int maxCombo = 0;
    std::map<std::string, std::vector<int>> fouls;
    std::optional<int> closed8Ball;  // who has to pot the 8-ball: 0 or 1
    std::vector<BallSimpleDataVo> balls;

    // None unless the save is an object with its 16 balls.
    static std::optional<SavedLocalGame> read(const nlohmann::json& saved);
};

}  // namespace billiard
