#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"

namespace server {

// gameReviewRemoting: the player's recorded and shared reviews, a review to watch, and sharing.
class ReviewCalls {
  public:
    static void registerAll(CallTable& table, LobbyContext& ctx);
};

}  // namespace server
