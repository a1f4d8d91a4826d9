#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// A player's statistics (alias "zdv.billards.vo.UserDetailVo").
struct UserDetailVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.UserDetailVo";
    std::string userId;
    int32_t coin = 0;
    int32_t exp = 0;
    int32_t winCoins = 0, weekWinCoins = 0, monthWinCoins = 0;
    int32_t lostCoins = 0, weekLostCoins = 0, monthLostCoins = 0;
    int32_t winCount = 0, weekWinCount = 0, monthWinCount = 0;
    int32_t lostCount = 0, weekLostCount = 0, monthLostCount = 0;

    // Null unless the value is a typed object of this alias.
    static std::shared_ptr<UserDetailVo> fromAmf(const RemoteValue& v);
};

}  // namespace billiard
