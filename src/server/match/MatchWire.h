#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/vo/BallSimpleDataVo.h"

namespace server {

// The bodies the match server writes: the two halves of the start and running-game frames, the
// next-round record with its digest, the result. The client reads them with the game's parsers.
class MatchWire {
  public:
    using Bytes = std::vector<std::uint8_t>;

    static Bytes ballsBlock(const std::vector<billiard::BallSimpleDataVo>& balls);
    // Marker 255: players JSON, next-round JSON, digest over both with their lengths.
    static Bytes playersPart(const nlohmann::json& players, const nlohmann::json& nextRound);
    // Marker 254: the balls block and its digest.
    static Bytes ballsPart(const Bytes& ballsBlock);
    // "uid", "hc", "cd", "fs", "fb", "lto", "fds" when given, and "hash".
    static nlohmann::json nextRound(const billiard::NextRoundVo& vo);
};

}  // namespace server
