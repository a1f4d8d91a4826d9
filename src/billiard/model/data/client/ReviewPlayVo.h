#pragma once

#include <memory>
#include <vector>

#include "billiard/model/data/client/ReviewClipVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

struct GameReviewFullVo;

// What a replay plays: the clip (type 101 for a whole game), its start layout and its shots, each
// with its recorded shot number. The review detail keeps its play records, so the record only
// points back at it.
struct ReviewPlayVo {
    std::weak_ptr<GameReviewFullVo> sourceVo;
    ReviewClipVo clipVo;
    std::vector<BallSimpleDataVo> ballDatas;
    std::vector<HittingBallVo> hitVos;
};

using ReviewPlayVoPtr = std::shared_ptr<ReviewPlayVo>;

}  // namespace billiard
