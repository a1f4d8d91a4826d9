#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace billiard {

// A game's verdict: local (winner given as seat role "0"/"1") or from the match server (winner's
// user id) (alias "zdv.billards.vo.GameOverVo").
struct GameOverVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.GameOverVo";
    int gameOverType = 0;
    std::map<std::string, std::vector<int>> foulsDatas;
    std::string winPlayerId;
    int winCoin = 0;
    int hitBallCount = 0;
    int winExp = 0;
    int lostExp = 0;
    std::optional<std::vector<int>> multiple;
    std::string userId;
    int coin = 0;
    int diamonds = 0;
    std::vector<int> aimTools;
    std::vector<int> tasksInfo;
    bool isLocal = false;

    std::string toString() const;
};

}  // namespace billiard
