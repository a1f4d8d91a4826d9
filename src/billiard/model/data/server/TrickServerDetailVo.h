#pragma once

#include <cstdint>
#include <string>

#include "billiard/model/data/client/TrickInfoBaseVo.h"

namespace billiard {

// A trick as the client sends it in sync records 501..505 (alias
// "zdv.billards.vo.TrickServerDetailVo").
struct TrickServerDetailVo : TrickInfoBaseVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.TrickServerDetailVo";
    std::string ballsStr;
    std::string shotsStr;
    int32_t rate = 0;
};

}  // namespace billiard
