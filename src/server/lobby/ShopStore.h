#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/lobby/Account.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// One item of the shop table (cues carry their properties too).
struct ShopItem {
    std::string productId;
    int32_t type = 0;  // 2 gold coins, 4 golden, 5 silver, 6 bronze aim tool, 7 cue, 9 heart
    int32_t value = 0;
    std::string price;
    int32_t priceD = 0, priceG = 0, priceS = 0;
    int32_t glen = 0, tlen = 0;
    bool canFix = false;
    int32_t fixType = 0, fixVal = 0;
    int32_t aim = 0, spin = 0, power = 0, charge = 0;
};

// What the shop sells for diamonds and gold coins, and the purchases themselves. The table is
// seeded with a small development range on first use; every price is the server's, whatever a
// request says.
class ShopStore {
  public:
    static constexpr int32_t MONEY_DIAMONDS = 1, MONEY_GOLD = 2;

    ShopStore(LobbyDatabase& db, const LobbyConfig& config) : _db(db), _config(config) {}

    bool seed();
    std::vector<ShopItem> items(int32_t type);  // in shop order
    std::optional<ShopItem> item(const std::string& productId);

    struct Purchase {
        int32_t status = -1;  // 0 bought; -1 no such item or money, -2 not enough money, -3 nothing to buy
        int32_t itemType = 0;
        int32_t moneyType = 0;
        int32_t moneyVal = 0;
        int32_t buyCount = 0;
    };
    // Gold coins, aim tools and hearts. The aim tools the running game has used are taken off
    // first, as the client stops counting them with this answer.
    Purchase buy(Account& a, const std::string& productId, int32_t moneyType, const int32_t usedAimTools[3]);
    // A cue bought whole, or repaired to full charges (the price scaled by the charges used).
    bool buyCue(Account& a, const std::string& productId);
    bool repairCue(Account& a, const std::string& productId);
    // The repair the client made by itself when a cue ran out (its price already taken there).
    bool autoRepairCue(Account& a, const std::string& cueId);

  private:
    static bool pay(Account& a, int32_t moneyType, int32_t amount);
    LobbyDatabase& _db;
    const LobbyConfig& _config;
};

}  // namespace server
