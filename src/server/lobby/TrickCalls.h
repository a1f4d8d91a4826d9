#pragma once

#include <cstdint>
#include <optional>

#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyContext.h"

namespace server {

// trickshotRemoting: trick lists, the player's trick state, plays (a heart each), paid solution
// replays, the editors' review and the editor's own layouts.
class TrickCalls {
  public:
    static constexpr const char* EDITOR_ROLE = "trickEditor";
    static void registerAll(CallTable& table, LobbyContext& ctx);
    // The solution prices by tier, "tier,coins;...", as the log-in answer announces them.
    static constexpr const char* REVIEW_PRICE_CONFIG = "1,100;2,200;3,500;4,1000";
    // The price in coins of a solution replay by its price tier; none for a tier without a price.
    static std::optional<int32_t> solutionPrice(int32_t reviewType);

    // What watching a trick's solution costs a player, decided from the server's own records.
    struct WatchPrice {
        bool allowed = false;
        int32_t charge = 0;  // coins taken
    };
    // The author, an editor and a player who bought it before watch free; anyone else pays the
    // tier's price once, when the coins cover it; a trick without a priced tier is not sold.
    static WatchPrice watchPrice(bool isAuthor, bool isEditor, bool bought, int32_t reviewType,
                                 int64_t coins);
};

}  // namespace server
