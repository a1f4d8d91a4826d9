#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

// The running review recording as the record string carries it. The review recorder fills the
// clip and pocket entries; the record string only joins and splits them.
struct ReviewRecordVo {
    std::vector<BallSimpleDataVo> initBalls;
    std::vector<HittingBallVo> hitVos;
    std::vector<std::string> comboDatas;
    std::vector<std::string> oneShotDatas;
    std::vector<std::string> ballInPocketDatas;
    std::uint32_t totalShots = 0;
    std::string oppoId;
    std::string oppoUsername;
    std::string oppoImgUrl;
    std::string fullname;
    std::string roomType;
    int comboStartHitCount = 0;
    int comboEndHitCount = 0;
    std::vector<std::string> currComboDatas;
    int comboCount = 0;
    bool isRestoreFromSO = false;
};

}  // namespace billiard
