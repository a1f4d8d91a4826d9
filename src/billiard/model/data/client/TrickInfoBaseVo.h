#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billiard/vo/HittingBallVo.h"

namespace billiard {

// The fields every trick record shares. It has no alias: its fields travel inside the records
// that extend it.
struct TrickInfoBaseVo {
    int32_t id = -1;  // -1: not yet known to the server
    int32_t trickType = 0;
    std::string trickTitle;
    std::string trickShotTitle;  // "all,normal,yellow" ball counts
    int32_t shotLimit = 0;
    int32_t reviewType = 0;
    std::string options;
    int32_t state = 0;
    // Shots of the client's own trick records; the records sent carry null.
    std::vector<HittingBallVo> hitVos;
    std::string hash;
};

}  // namespace billiard
