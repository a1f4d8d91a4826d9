#pragma once

#include <cstdint>

namespace billiard {

// Registered for the lobby server; the client never makes or reads one.
struct TaskObjVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.TaskObjVo";
    int32_t goldenCoin = 0;
    int32_t silverCoin = 0;
};

}  // namespace billiard
