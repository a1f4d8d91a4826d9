#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace billiard {

// The body of "BIG_GAME_ERROR": a broken game state to report.
struct MoveErrorVo {
    int32_t type = 0;
    std::optional<std::string> data;  // the sender's details, may be absent
    bool exitGame = false;            // whether the match is to end
};

}  // namespace billiard
