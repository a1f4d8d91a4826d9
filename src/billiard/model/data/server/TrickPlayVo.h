#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace billiard {

// The answer of starting a trick (alias "zdv.billards.vo.TrickPlayVo"): no balls and no hearts
// left means not enough hearts.
struct TrickPlayVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.TrickPlayVo";
    int32_t heart = 0;
    std::optional<double> recoverHeartAt;
    std::optional<std::vector<uint8_t>> datas;  // the trick's balls in byte form
};

}  // namespace billiard
