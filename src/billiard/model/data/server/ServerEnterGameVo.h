#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace billiard {

// The lobby's answer to every room request: the match server's address and port and the match
// log-in token (alias "zdv.billards.vo.EnterGameVo"; not the client's own EnterGameVo).
struct ServerEnterGameVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.EnterGameVo";
    std::string userId;
    std::string endPoint;
    std::string roomDest;
    // A vs-friend room's six-digit entry code; two numbers joined by "," when the player has no
    // free room creation left.
    std::string entryCode;
    std::string vfRequestId;
    std::string serverAddr;  // empty when no room was given
    int32_t serverPort = 0;
    std::string token;
    bool enterExistRoom = false;

    // The first eight fields; enterExistRoom stays false.
    std::shared_ptr<ServerEnterGameVo> clone() const;
    // The token is left out: it is a credential.
    std::string toString() const;
};

}  // namespace billiard
