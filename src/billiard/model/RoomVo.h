#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// One room's settings from the configuration.
struct RoomVo {
    std::string roomType;
    int32_t bet = 0;
    int32_t minCoin = 0;
    int32_t gLen = 0;  // aim-line lengths: guide, target
    int32_t tLen = 0;
    int32_t pow = 0;  // power and spin levels
    int32_t spin = 0;
    int32_t exp = 0;  // least experience to enter
    int32_t winExp = 0;
    int32_t lostExp = 0;
    int32_t robotLevel = 0;  // the computer's level in a local room, 0 for none
    bool multipleMode = false;
    bool isLocal = false;
};

}  // namespace billiard
