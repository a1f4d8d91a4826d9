#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace billiard {

// One room's settings as the configuration gives them (and the log-in corrects them). Never sent
// over the wire. Lengths count ball radii; power and spin are levels 0 to 10.
struct RoomVo {
    std::string title;  // lobby title of local and trick rooms; empty for the others
    bool isLocal = false;
    std::string roomType;  // six digits
    int32_t bet = 0;
    int32_t minCoin = 0;
    int32_t guideLength = 3;
    int32_t targetLength = 3;
    int32_t maxPow = 0;
    int32_t maxSpin = 0;
    int32_t onlineUser = 0;
    int32_t minExp = 0;
    int32_t winExp = 3;
    int32_t lostExp = 1;
    bool isMultipleMode = false;

    explicit RoomVo(std::string roomType = {}, int32_t bet = 0, int32_t minCoin = 0, bool isLocal = false)
        : isLocal(isLocal), roomType(std::move(roomType)), bet(bet), minCoin(minCoin) {}

    // "{[RoomVo]100203 , 50 , 50 , 0 , 0}": type, bet, minimum coins, online users, minimum exp.
    std::string toString() const;
};

// The lobby's tiles and the entry commands share one record per room, so a correction at log-in
// reaches every holder.
using RoomVoPtr = std::shared_ptr<RoomVo>;

}  // namespace billiard
