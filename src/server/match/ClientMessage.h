#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "server/match/BallRestReport.h"

namespace server {

// One frame from a client, checked and read by ClientMessageDecoder. Only the fields of its code
// are filled.
struct ClientMessage {
    int code = -1;
    std::vector<std::uint8_t> body;  // as received (relayed and echoed bodies go on unchanged)

    // R 0
    std::string token, userId, fullname;
    int chatVer = 0;
    // R 4 (reason), R 34 (cue id), R 52 (chat text)
    std::string text;
    // R 8, R 28 (flag), R 38 (code, hit count), R 10 (state, hit count), R 46 (hit count, power)
    int byte1 = 0, byte2 = 0;
    // R 10: the numbered request that may follow {"type": 1, "data": hit count}
    std::optional<int> syncRequestHitCount;
    // R 22, R 26; `digestOk` false when the trailer does not match the first 50 bytes
    billiard::ServerHittingBallVo shot;
    bool digestOk = true;
    // R 24
    BallRestReport report;
    // R 44, R 48, R 50: the hit count byte is byte1
    double x = 0, y = 0;
    // R 42
    std::string aimUserId;
    int aimType = 0;
    // R 52: the phrase number 1..12
    int chatIndex = 0;
};

}  // namespace server
