#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// The trick-shot settings of the server, inside the log-in answer (alias
// "zdv.billards.vo.TrickRoomInfoVo").
struct TrickRoomInfoVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.TrickRoomInfoVo";
    std::string roomTypeCount;
    std::string myPlayDatas;
    std::string myTrickDatas;
    std::string reviewPriceConfig;
    std::string finishAwardConfig;
    std::string prePublishConfig;
    int32_t finishLimit = 0;
    bool supportTrickVer = false;
};

}  // namespace billiard
