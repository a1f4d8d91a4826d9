#pragma once

#include <cstdint>

#include "billiard/model/data/server/GameReviewMyRecordVo.h"

namespace billiard {

// One of the player's shared reviews (alias "zdv.billards.vo.GameReviewMySharedVo").
struct GameReviewMySharedVo : GameReviewMyRecordVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.GameReviewMySharedVo";
    uint32_t sourceId = 0;
    uint32_t socialWatchCount = 0;
    uint32_t guestWatchCount = 0;
    uint32_t watchCount = 0;
};

}  // namespace billiard
