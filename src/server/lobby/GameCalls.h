#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"

namespace server {

// gameRemoting: online seats, the unfinished match, friend rooms, launch links and leaderboards.
class GameCalls {
  public:
    static void registerAll(CallTable& table, LobbyContext& ctx);
};

}  // namespace server
