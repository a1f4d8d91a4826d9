#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// The daily log-in award countdown (alias "zdv.billards.vo.DailyAward").
struct DailyAwardVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.DailyAward";
    std::string userId;
    int32_t awardCoin = 0;
    int32_t newCoin = 0;
    int32_t betweenTime = 0;  // seconds until the award can be collected; 0 or less: now
    // client: the ms clock since start when the record was received or made; 0 when never noted
    double getThisTime = 0;
    int32_t lastTime = 0;  // client: seconds left, from setLastTime

    // Seconds left at the ms clock `nowMs`: betweenTime less the whole seconds since the record
    // came, never below 0. A record whose arrival was never noted counts as just arrived.
    void setLastTime(double nowMs);
};

}  // namespace billiard
