#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"

namespace server {

// lobbyRemoting (keep-alive coins, invitations, awards, the Weibo profile) and adminRemoting
// (the player's roles).
class LobbyCalls {
  public:
    static void registerAll(CallTable& table, LobbyContext& ctx);
};

}  // namespace server
