#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// One shop item (alias "zdv.billards.vo.ShopItemVo").
struct ShopItemVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.ShopItemVo";
    int32_t type = 0;  // shop item type 1..9
    std::string productId;
    int32_t value = 0;
    std::string price;  // the store's price text of a diamond pack
    int32_t priceD = 0;
    int32_t priceG = 0;
    int32_t priceS = 0;
};

}  // namespace billiard
