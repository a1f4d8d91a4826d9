#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"

namespace server {

// trickshotRemoting: trick lists, the player's trick state, plays (a heart each), paid solution
// replays, the editors' review and the editor's own layouts.
class TrickCalls {
  public:
    static constexpr const char* EDITOR_ROLE = "trickEditor";
    static void registerAll(CallTable& table, LobbyContext& ctx);
    // The price in coins of a solution replay by its price tier, as the log-in answer lists them.
    static int32_t solutionPrice(int32_t reviewType);
};

}  // namespace server
