#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// A store product, and the answer of the receipt check (alias "zdv.billards.vo.IapVo").
struct IapVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.IapVo";
    std::string type;    // the shop item type as text: "1" for diamond packs
    int32_t status = 0;  // 0 accepted; -7 consumed without reward
    std::string productId;
    int32_t val = 0;  // diamonds given
    std::string payVal;
    bool isConsumable = true;
    bool enable = false;
};

}  // namespace billiard
