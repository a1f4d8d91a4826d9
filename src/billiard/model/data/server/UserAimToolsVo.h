#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// Registered for the lobby server; the client never makes or reads one.
struct UserAimToolsVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.UserAimToolsVo";
    std::string userId;
    int32_t type = 0;
};

}  // namespace billiard
