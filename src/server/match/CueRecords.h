#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/lobby/LobbyConfig.h"

namespace server {

class LobbyDatabase;
class ShopStore;

// The shop record of a cue as S 29 carries it to the opponent: "productId,priceD,priceG,glen,
// tlen,canFix,fixType,fixVal,aim,spin,power,charge". The cues are the lobby's own shop table
// (read from its seed, in memory) and the default cue of config.xml.
class CueRecords {
  public:
    explicit CueRecords(const LobbyConfig& config);
    ~CueRecords();
    // None for an id that names no cue.
    std::optional<std::string> record(const std::string& cueId) const;

  private:
    const LobbyConfig& _config;
    std::unique_ptr<LobbyDatabase> _db;
    std::unique_ptr<ShopStore> _shop;
};

}  // namespace server
