/*
 * Carries the shop's item lists and single heart item in one record, together with the account
 * state that arrives in the same answer.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// The shop as the lobby server answers its load (alias "zdv.billards.vo.ShopWithCuesVo").
struct ShopWithCuesVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.ShopWithCuesVo";
    std::vector<std::shared_ptr<ShopItemVo>> goldenCoins;
    std::vector<std::shared_ptr<ShopItemVo>> silverCoins;
    std::vector<std::shared_ptr<ShopItemVo>> aimTools;
    std::vector<std::shared_ptr<CueShopItemVo>> cues;
    std::shared_ptr<ShopItemVo> heart;
    // Starts at -1, so an unset count differs from a real count of zero.
    int32_t diamondsCount = -1;
    // ReturnSyncDataVo::fromAmf looks up this member and syncDatas by name.
    UserInfoVoPtr userinfoVo;
    std::vector<SyncDatasVoPtr> syncDatas;
};

}  // namespace billiard
