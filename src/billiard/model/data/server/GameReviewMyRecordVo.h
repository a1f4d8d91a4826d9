#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace billiard {

// One of the player's recorded matches (alias "zdv.billards.vo.GameReviewMyRecordVo"). The clip
// tables the review screens derive are theirs to add.
struct GameReviewMyRecordVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.GameReviewMyRecordVo";
    uint32_t id = 0;
    std::string oppoId;
    std::string oppoUsername;
    std::string oppoImgUrl;
    std::string specDatas;
    int32_t status = 0;  // 1 recorded, 2 shared
    std::optional<double> createdAt;
    // client: from specDatas
    uint32_t totalShot = 0;
    uint32_t recordType = 0;
    bool fromSO = false;
    bool selfWin = false;
};

}  // namespace billiard
