#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

namespace billiard {

// The request a game is started with; a client record that never travels to a server. Game type
// is the first two digits of the room type (10 8-ball, 11 time mode, 20 trick play, 30 review
// replay).
struct EnterGameVo {
    bool isLocalGame = false;
    int gameType = 0;
    std::uint32_t roomType = 0;
    int betCoin = 0;
    bool isFromData = false;
    bool isResetGame = false;  // the re-rack of a local game; consumed by the room entry
    std::string entryCode;     // six digits of an online vs-friend room; empty for none
    std::string vfRequestId;   // the social network's invite request id; empty for none
    bool isVfCreater = false;  // this player created the online vs-friend room
    std::any data;             // extra payload of other scene kinds (a replay record for reviews)

    std::string roomTypeStr() const { return std::to_string(roomType); }
    static EnterGameVo forRoom(std::uint32_t roomType, bool isLocal, int bet = 0) {
        EnterGameVo vo;
        vo.roomType = roomType;
        vo.gameType = static_cast<int>(roomType / 10000);  // six-digit room types
        vo.isLocalGame = isLocal;
        vo.betCoin = bet;
        return vo;
    }

    // "{ EnterGameVo,true,10,100101,25,false,}" for log lines.
    std::string toString() const;
};

using EnterGameVoPtr = std::shared_ptr<EnterGameVo>;

}  // namespace billiard
