#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/client/InPocketVo.h"
#include "billiard/model/data/client/ReviewClipVo.h"
#include "billiard/model/data/client/ReviewPlayVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

// A whole review (alias "zdv.billards.vo.GameReviewDetailVo"). The client fields are filled from
// its texts by ReviewUtils and keep the play records built for it.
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
    std::vector<ReviewClipVo> clipsList;                              // whole game: the clips in replay order
    std::map<std::string, ReviewClipVo> clipsMap;                     // whole game: by clip id
    std::map<std::string, ReviewClipVo> clipHitCountMap;              // whole game: by start shot
    std::optional<ReviewClipVo> clipVo;                               // shared clip: its one clip
    std::map<std::string, std::vector<InPocketVo>> inPocketDatasMap;  // by shot number
    std::vector<BallSimpleDataVo> ballInitData;
    std::vector<HittingBallVo> hitVoInitData;
    std::map<std::string, ReviewPlayVoPtr> reviewPlayMaps;  // by clip id
    ReviewPlayVoPtr wholeGameReviewPlayVo;
};

}  // namespace billiard
