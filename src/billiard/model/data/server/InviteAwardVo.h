#pragma once

#include <cstdint>

namespace billiard {

// Invitations not yet paid for (alias "zdv.billards.vo.InviteAwardVo").
struct InviteAwardVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.InviteAwardVo";
    int32_t awardCount = 0;
    int32_t awardDiamonds = 0;
    int32_t newDiamonds = 0;
};

}  // namespace billiard
