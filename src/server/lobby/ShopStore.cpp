/*
 * Reads the shop's items from the database and applies purchases and cue repairs to an Account in
 * memory. seed fills the table from a built-in list; the buying and repairing methods look the
 * product up, check it, take the price through pay and then hand out the goods. That order
 * matters: a failed check or payment returns with the account unchanged. Nothing here writes the
 * account to the database, so that is left to the caller.
 */
#include "server/lobby/ShopStore.h"

namespace server {

namespace {

// A row's place here becomes its position, by which items() sorts within a type. A price changed
// here doesn't reach a product already in the table, since seed ignores existing rows.
const ShopItem kSeed[] = {
    {"G1000", 2, 1000, "", 10, 0, 0},
    {"G5500", 2, 5500, "", 50, 0, 0},
    {"G12000", 2, 12000, "", 100, 0, 0},
    // The single aim tool sets the reference price the packs' discounts are measured against.
    {"gAim001", 4, 1, "", 10, 0, 0},
    {"gAim010", 4, 10, "", 80, 0, 0},
    {"gAim050", 4, 50, "", 350, 0, 0},
    {"AG1", 4, 1, "", 5, 0, 0},
    {"AS1", 5, 1, "", 3, 300, 0},
    {"AB1", 6, 1, "", 0, 100, 0},
    {"H1", 9, 1, "", 1, 0, 0},
    {"cue1", 7, 1, "", 20, 0, 0, 4, 4, true, 1, 5, 2, 3, 3, 50},
    {"cue2", 7, 1, "", 0, 5000, 0, 5, 5, true, 2, 1000, 3, 4, 4, 100},
    {"cue3", 7, 1, "", 60, 20000, 0, 6, 6, false, 0, 0, 4, 5, 5, 200},
    {"cue1002", 7, 1, "", 0, 1500, 0, 5, 5, true, 2, 300, 3, 3, 4, 100},
    {"cue1003", 7, 1, "", 120, 30000, 0, 6, 6, true, 1, 20, 4, 4, 5, 200},
};

ShopItem readItem(SqlStatement& q) {
    ShopItem i;
    // The counter follows the column order of kSelect, so a column added or moved there needs the
    // same change here.
    int c = 0;
    i.productId = q.text(c++);
    i.type = int32_t(q.integer(c++));
    i.value = int32_t(q.integer(c++));
    i.price = q.text(c++);
    i.priceD = int32_t(q.integer(c++));
    i.priceG = int32_t(q.integer(c++));
    i.priceS = int32_t(q.integer(c++));
    i.glen = int32_t(q.integer(c++));
    i.tlen = int32_t(q.integer(c++));
    i.canFix = q.integer(c++) != 0;
    i.fixType = int32_t(q.integer(c++));
    i.fixVal = int32_t(q.integer(c++));
    i.aim = int32_t(q.integer(c++));
    i.spin = int32_t(q.integer(c++));
    i.power = int32_t(q.integer(c++));
    i.charge = int32_t(q.integer(c++));
    return i;
}

constexpr const char* kSelect =
    "SELECT product_id, type, value, price, price_d, price_g, price_s, glen, tlen, can_fix, fix_type, "
    "fix_val, aim, "
    "spin, power, charge FROM shop_items ";

}  // namespace

bool ShopStore::seed() {
    // Items missing from the table are added, so a table seeded by an older build gains the new ones.
    return _db.transaction([&] {
        int64_t position = 0;
        for (const auto& i : kSeed) {
            auto q = _db.prepare(
                "INSERT OR IGNORE INTO shop_items (product_id, position, type, value, price, price_d, "
                "price_g, "
                "price_s, glen, tlen, can_fix, fix_type, fix_val, aim, spin, power, charge) VALUES (?1, ?2, "
                "?3, "
                "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
            q.bind(1, i.productId).bind(2, position++).bind(3, i.type).bind(4, i.value).bind(5, i.price);
            q.bind(6, i.priceD).bind(7, i.priceG).bind(8, i.priceS).bind(9, i.glen).bind(10, i.tlen);
            q.bind(11, int64_t(i.canFix))
                .bind(12, i.fixType)
                .bind(13, i.fixVal)
                .bind(14, i.aim)
                .bind(15, i.spin);
            q.bind(16, i.power).bind(17, i.charge);
            if (!q.run()) return false;
        }
        return true;
    });
}

std::vector<ShopItem> ShopStore::items(int32_t type) {
    std::vector<ShopItem> out;
    auto q = _db.prepare((std::string(kSelect) + "WHERE type = ?1 ORDER BY position, rowid").c_str());
    q.bind(1, type);
    while (q.step()) out.push_back(readItem(q));
    return out;
}

std::optional<ShopItem> ShopStore::item(const std::string& productId) {
    auto q = _db.prepare((std::string(kSelect) + "WHERE product_id = ?1").c_str());
    q.bind(1, productId);
    if (!q.step()) return std::nullopt;
    return readItem(q);
}

bool ShopStore::pay(Account& a, int32_t moneyType, int32_t amount) {
    // A negative amount would pass the balance checks and add money.
    if (amount < 0) return false;
    if (moneyType == MONEY_DIAMONDS && a.diamond >= amount) {
        a.diamond -= amount;
        return true;
    }
    if (moneyType == MONEY_GOLD && a.coin >= amount) {
        a.coin -= amount;
        return true;
    }
    return false;
}

ShopStore::Purchase ShopStore::buy(Account& a, const std::string& productId, int32_t moneyType,
                                   const int32_t usedAimTools[3]) {
    Purchase p;
    p.moneyType = moneyType;
    auto it = item(productId);
    if (!it || (it->type != 2 && (it->type < 4 || it->type > 6) && it->type != 9)) return p;
    p.itemType = it->type;
    int32_t unit = moneyType == MONEY_DIAMONDS ? it->priceD : moneyType == MONEY_GOLD ? it->priceG : 0;
    // A price of 0 means the item isn't sold for that currency: AB1 costs 100 gold and can't be
    // had for diamonds. An unknown money type ends here too.
    if (unit <= 0) return p;
    int32_t count = it->value;
    if (it->type == 9) {
        count = _config.maxHeartFor(a.exp) - a.heart;  // the hearts missing, one price each
        if (count <= 0) {
            p.status = -3;
            return p;
        }
    }
    // Hearts are sold as a refill: with a limit of 5 and 2 left, count is 3 and H1 at 1 diamond
    // each costs 3. The product is formed in 64 bits so that one too large is refused instead of
    // overflowing.
    const int64_t price = it->type == 9 ? int64_t(unit) * count : unit;
    if (price > INT32_MAX || !pay(a, moneyType, int32_t(price))) {
        p.status = -2;
        return p;
    }
    // Used tools are taken off only once the payment went through; max keeps a negative count from
    // adding tools.
    for (int k = 0; k < 3; ++k)
        a.aimTools[k] = Account::add(a.aimTools[k], -int64_t(std::max(0, usedAimTools[k])));
    switch (it->type) {
        case 2:
            a.coin = Account::add(a.coin, count);
            break;
        case 9:
            a.heart += count;
            break;
        default:
            // Types 4, 5 and 6 map to slots 0, 1 and 2.
            a.aimTools[it->type - 4] = Account::add(a.aimTools[it->type - 4], count);
            break;
    }
    p.status = 0;
    p.moneyVal = int32_t(price);
    p.buyCount = count;
    return p;
}

bool ShopStore::buyCue(Account& a, const std::string& productId) {
    auto it = item(productId);
    if (!it || it->type != 7) return false;
    // A cue with charges left can't be bought again; a used-up one is paid for and refilled in
    // place, so no second entry appears.
    if (OwnedCue* owned = a.cue(productId); owned && owned->charges > 0) return false;
    // Diamonds take precedence when both prices are set: cue3 costs 60 diamonds, and its 20000
    // gold is not asked for.
    bool paid = it->priceD > 0 ? pay(a, MONEY_DIAMONDS, it->priceD) : pay(a, MONEY_GOLD, it->priceG);
    if (!paid) return false;
    if (OwnedCue* owned = a.cue(productId))
        owned->charges = it->charge;
    else
        a.cues.push_back({productId, it->charge, false});
    return true;
}

bool ShopStore::repairCue(Account& a, const std::string& productId) {
    auto it = item(productId);
    OwnedCue* owned = a.cue(productId);
    if (!it || it->type != 7 || !it->canFix || !owned || it->charge <= 0 || owned->charges >= it->charge)
        return false;
    // The price the client shows: a tenth of a full repair for every whole ten charges used (a
    // started ten costs nothing).
    const int64_t used = it->charge - std::max(0, owned->charges);
    // cue2 at 37 of 100 charges has used 63, which is six whole tens, so the price is 6 * 1000 /
    // 10 = 600. With fewer than ten used it is 0 and pay is skipped.
    const int32_t price = int32_t((used / 10) * int64_t(it->fixVal) / 10);
    if (price > 0 && !pay(a, it->fixType, price)) return false;
    owned->charges = it->charge;
    return true;
}

bool ShopStore::autoRepairCue(Account& a, const std::string& cueId) {
    auto it = item(cueId);
    OwnedCue* owned = a.cue(cueId);
    // pay stands last in the chain, so nothing is taken when an earlier check fails. Unlike
    // repairCue, this costs the full fixVal however many charges are left.
    if (!it || !it->canFix || !owned || owned->autoFixOff || !pay(a, it->fixType, it->fixVal)) return false;
    owned->charges = it->charge;
    return true;
}

}  // namespace server
