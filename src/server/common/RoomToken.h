#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

// What a match log-in token vouches for: this user may sit in this match of this room type until
// the expiry. The match id is the lobby's, never given twice; 0 in tokens of no lobby (tests).
struct RoomToken {
    std::string userId;     // digits
    std::string roomType;   // six digits
    std::string matchName;  // ten letters or digits, beginning with the room type
    std::string nonce;      // 32 hexadecimal digits
    int64_t expiresAtMs = 0;
    int64_t matchId = 0;

    bool operator==(const RoomToken&) const = default;
};

}  // namespace server
