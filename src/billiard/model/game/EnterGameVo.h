#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace billiard {

// The request a game is started with. Game type is the first two digits of the room type
// (10 8-ball, 11 time mode, 20 trick play, 30 review replay).
struct EnterGameVo {
    bool isLocalGame = false;
    int gameType = 0;
    std::uint32_t roomType = 0;
    int betCoin = 0;
    bool isFromData = false;
    bool isResetGame = false;
    std::string entryCode;  // vs-friend rooms
    std::string extraData;

    std::string roomTypeStr() const { return std::to_string(roomType); }
    static EnterGameVo forRoom(std::uint32_t roomType, bool isLocal, int bet = 0) {
        EnterGameVo vo;
        vo.roomType = roomType;
        vo.gameType = static_cast<int>(roomType / 10000);  // six-digit room types
        vo.isLocalGame = isLocal;
        vo.betCoin = bet;
        return vo;
    }
};

using EnterGameVoPtr = std::shared_ptr<EnterGameVo>;

}  // namespace billiard
