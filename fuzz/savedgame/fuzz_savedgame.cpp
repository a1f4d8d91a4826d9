// The saved local game lives in a store file anyone with the device can edit. Whatever JSON it
// holds, the resume reader must give a game to lay out or none, never crash; what it gives must
// stay within what the game can take.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "billiard/controller/game/start/SavedLocalGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json saved = nlohmann::json::parse(data, data + size, nullptr, false);
    if (saved.is_discarded()) return 0;
    const auto game = billiard::SavedLocalGame::read(saved);
    if (!game) return 0;
    bool ok = game->balls.size() <= 16 && game->robot >= 0 && game->currCombo >= 0 && game->maxCombo >= 0 &&
              (!game->totalHits || *game->totalHits >= 0) &&
              (!game->closed8Ball || *game->closed8Ball == 0 || *game->closed8Ball == 1);
    if (game->aimTools)
        for (int t : *game->aimTools) ok = ok && t >= 0;
    if (!ok) std::abort();
    return 0;
}
