/*
 * Builds the comma-separated record of a cue from the configured default cue or from a shop table
 * seeded in memory once at construction. The config is held by reference and must outlive the
 * object.
 */
#include "server/match/CueRecords.h"

#include "server/lobby/LobbyDatabase.h"
#include "server/lobby/ShopStore.h"

namespace server {

CueRecords::CueRecords(const LobbyConfig& config) : _config(config) {
    std::string error;
    _db = LobbyDatabase::open(":memory:", &error);
    if (_db) {
        _shop = std::make_unique<ShopStore>(*_db, _config);
        // Without a seeded shop record() still answers for cue0 and gives none for other ids.
        if (!_shop->seed()) _shop.reset();
    }
}

// Defined here because the header only declares the two owned types, and unique_ptr needs them
// complete to delete them.
CueRecords::~CueRecords() = default;

std::optional<std::string> CueRecords::record(const std::string& cueId) const {
    auto join = [](std::initializer_list<std::string> fields) {
        std::string s;
        for (const std::string& f : fields) s += (s.empty() ? "" : ",") + f;
        return s;
    };
    using std::to_string;
    if (cueId == "cue0") {
        // Default values 1,2,3,4,5 give "cue0,0,0,1,2,0,0,0,3,4,5,0".
        const int32_t* d = _config.defaultCue;  // guide length, target length, aim, spin, power
        return join({"cue0", "0", "0", to_string(d[0]), to_string(d[1]), "0", "0", "0", to_string(d[2]),
                     to_string(d[3]), to_string(d[4]), "0"});
    }
    if (!_shop) return std::nullopt;
    auto item = _shop->item(cueId);
    if (!item || item->type != 7) return std::nullopt;
    return join({item->productId, to_string(item->priceD), to_string(item->priceG), to_string(item->glen),
                 to_string(item->tlen), item->canFix ? "1" : "0", to_string(item->fixType),
                 to_string(item->fixVal), to_string(item->aim), to_string(item->spin), to_string(item->power),
                 to_string(item->charge)});
}

}  // namespace server
