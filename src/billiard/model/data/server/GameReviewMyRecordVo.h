#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/client/ReviewClipVo.h"

namespace billiard {

// One of the player's recorded matches (alias "zdv.billards.vo.GameReviewMyRecordVo"). The client
// fields are filled from its specDatas text by ReviewUtils.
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
    std::map<std::string, ReviewClipVo> clipsMap;
    std::vector<ReviewClipVo> clipsList;
};

}  // namespace billiard
