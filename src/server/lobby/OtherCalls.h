#pragma once

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"
#include "server/lobby/SyncApplier.h"

namespace server {

// otherRomting: the sync queue's post, reports and feedback, guest merge, shop purchases, player
// details, hearts, the level-up award and the player record.
class OtherCalls {
  public:
    static constexpr size_t MAX_FEEDBACK_JPEG = 2 * 1024 * 1024;
    static void registerAll(CallTable& table, LobbyContext& ctx, SyncApplier& sync);
};

}  // namespace server
