#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace billiard {

// A whole review (alias "zdv.billards.vo.GameReviewDetailVo"). The clip and replay tables the
// review screens derive are theirs to add.
struct GameReviewFullVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.GameReviewDetailVo";
    uint32_t id = 0;
    std::string userId;
    std::string username;
    std::string imgUrl;
    std::string oppoId;
    std::string oppoUsername;
    std::string oppoImgUrl;
    int32_t reviewType = 0;  // 1 own recording, 2 shared
    int32_t status = 0;
    int32_t sourceId = 0;
    uint32_t socialWatchCount = 0;
    uint32_t guestWatchCount = 0;
    uint32_t watchCount = 0;
    std::optional<double> createdAt;
    std::optional<std::string> specDatas;
    std::optional<std::string> gameDatas;  // layout, shots and pocket entries joined by ":"
    std::optional<std::string> hash;
    // client: from specDatas
    uint32_t totalShot = 0;
    uint32_t recordType = 0;
    bool fromSO = false;
    bool selfWin = false;
};

}  // namespace billiard
