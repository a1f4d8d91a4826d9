/*
 * Extends the base trick record with what a list row needs: play counters, owner and rating. The
 * optional members start unset, so a missing layout or solution text differs from an empty one.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/data/client/TrickInfoBaseVo.h"

namespace billiard {

// A trick as the lists show it (alias "zdv.billards.vo.TrickServerInfoVo").
struct TrickServerInfoVo : TrickInfoBaseVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.TrickServerInfoVo";
    int32_t challenge = 0;
    int32_t finish = 0;
    std::string username;
    std::string userId;
    int32_t rate = 0;
    int32_t rateCount = 0;
    std::optional<double> updatedAt;
    std::optional<std::string> ballStr;
    std::optional<std::string> shotsStr;
};

}  // namespace billiard
