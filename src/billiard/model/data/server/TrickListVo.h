#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "billiard/model/data/server/TrickServerInfoVo.h"

namespace billiard {

using TrickServerInfoVoPtr = std::shared_ptr<TrickServerInfoVo>;

// One page of a trick list as the list dialogs get it.
struct TrickListVo {
    int32_t rankType = 0;  // the list type (4: the player's played tricks)
    int32_t start = 0;     // index of the first record
    int32_t limit = 0;     // rows asked for
    // The records from start, at most limit; none when nothing is cached at start.
    std::optional<std::vector<TrickServerInfoVoPtr>> datas;
};

}  // namespace billiard
