#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// A purchase and its answer (alias "zdv.billards.vo.BuyAtShopVo").
struct BuyAtShopVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.BuyAtShopVo";
    int32_t status = 0;  // answer: 0 bought; anything else refused
    std::string productId;
    int32_t moneyType = 0;  // 1 diamonds, 2 gold coins
    int32_t diamonds = 0;
    int32_t goldenCoin = 0;
    int32_t silverCoin = 0;
    std::vector<int32_t> aimTools;
    std::vector<int32_t> usedAimTools;  // golden, silver, bronze used in the game in progress
    std::string receiptId;
    UserInfoVoPtr userinfoVo;
    int32_t moneyVal = 0;
    int32_t buyCount = 0;
};

}  // namespace billiard
