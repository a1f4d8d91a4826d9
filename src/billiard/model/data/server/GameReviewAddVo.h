#pragma once

#include <string>

namespace billiard {

// A recorded online match to store, the data of sync record 703 (alias
// "zdv.billards.vo.GameReviewAddVo").
struct GameReviewAddVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.GameReviewAddVo";
    std::string oppoId;
    std::string oppoUsername;
    std::string oppoImgUrl;
    std::string gameDatas;
    std::string specDatas;
};

}  // namespace billiard
