#pragma once

#include <cstdint>
#include <memory>

#include "billiard/model/data/server/ShopItemVo.h"

namespace billiard {

// One cue with its properties (alias "zdv.billards.vo.CueShopItemVo").
struct CueShopItemVo : ShopItemVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.CueShopItemVo";
    int32_t glen = 0;
    int32_t tlen = 0;
    bool canFix = false;
    int32_t fixType = 0;  // 1 diamonds, 2 gold coins
    int32_t fixVal = 0;
    int32_t aim = 0;
    int32_t spin = 0;
    int32_t power = 0;
    int32_t charge = 0;
};

using CueShopItemVoPtr = std::shared_ptr<CueShopItemVo>;

}  // namespace billiard
