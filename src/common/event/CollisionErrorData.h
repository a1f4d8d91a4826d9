#pragma once

#include <optional>
#include <string>

namespace common {

// The data of a "COLLISION_ERROR" event on the event center.
struct CollisionErrorData {
    int type = 0;
    std::string data;
    std::optional<bool> exitGame;  // absent reads as false
    bool exitGameOrFalse() const { return exitGame.value_or(false); }
};

}  // namespace common
