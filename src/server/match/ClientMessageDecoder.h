#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "billiard/model/socket/wire/SocketMessage.h"
#include "server/match/ClientMessage.h"

namespace server {

// Reads the frames a client sends. Every code has a fixed body layout and length limits; a frame
// that breaks them, an unknown or reserved code, text that is not what its code carries, or a
// number that is not finite is refused with the reason, never thrown. What a well-formed message
// means for the match (whose turn, which hit count) is decided by the room.
class ClientMessageDecoder {
  public:
    static constexpr std::size_t MAX_LOGIN_BYTES = 4096;
    static constexpr std::size_t MAX_FRAME_BYTES = 8192;  // the head included
    static constexpr std::size_t SHOT_BODY_BYTES = 84;
    static constexpr std::size_t POINT_BODY_BYTES = 17;
    static constexpr int MAX_POWER = 250;

    static std::optional<ClientMessage> decode(const billiard::SocketMessage& frame, std::string* why);

    // The shot check the table applies to a shot before it plays it: finite numbers, a unit
    // direction, power 0..MAX_POWER, a spin point inside the cue ball and a cue ball near the
    // table.
    static bool validShot(const billiard::ServerHittingBallVo& shot, std::string* why);
    static bool readReport(const std::vector<std::uint8_t>& body, BallRestReport& out, std::string* why);
};

}  // namespace server
