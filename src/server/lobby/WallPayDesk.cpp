/*
 * Keeps what players are owed in the lobby database until it is credited or collected. A purchase
 * goes from openPayment, which stores a row under a random request id, through payment, which
 * reads it back, to markCredited, which closes it. Wall rewards enter through reportOffer and
 * leave through collect; a web report names only a request id, so openWebWall must have stored
 * that opening first. Apart from the pack list given at construction, the state between calls is
 * in the tables.
 */
#include "server/lobby/WallPayDesk.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "server/common/ServerCrypto.h"

namespace server {

namespace {

// payment_id stays NULL until the payment is credited; SQLite lets a UNIQUE column hold many
// NULLs, so open payments do not collide. The key of wall_offers pairs wall and offer id, so the
// same offer id may occur once on each wall.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS pc_payments (request_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
    "product_id TEXT NOT NULL, value INTEGER NOT NULL, opened_at INTEGER NOT NULL, payment_id TEXT UNIQUE, "
    "credited_at INTEGER)",
    "CREATE TABLE IF NOT EXISTS wall_openings (request_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
    "opened_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS wall_offers (wall TEXT NOT NULL, offer_id TEXT NOT NULL, user_id TEXT NOT "
    "NULL, "
    "amount INTEGER NOT NULL, reported_at INTEGER NOT NULL, collected_at INTEGER, PRIMARY KEY (wall, "
    "offer_id))",
};

WallPayDesk::Report refused(std::string* why, const std::string& text) {
    if (why) *why = text;
    return WallPayDesk::Report::Refused;
}

}  // namespace

// Tables that exist are left as they are, with their rows. One failed statement leaves ready()
// false, though the loop still tries the others.
WallPayDesk::WallPayDesk(LobbyDatabase& db, const platform::Clock& clock, std::map<std::string, Pack> packs)
    : _db(db), _clock(clock), _packs(std::move(packs)) {
    _ready = true;
    for (const char* sql : kSchema) {
        auto q = _db.prepare(sql);
        if (!q.ok() || !q.run()) _ready = false;
    }
}

// A file that cannot be loaded gives an empty map, and openPayment then knows no product. A
// missing or non-numeric val reads as 0 and drops that entry; when an id occurs twice, the later
// usable entry wins.
std::map<std::string, WallPayDesk::Pack> WallPayDesk::readPacks(const std::filesystem::path& configFile) {
    std::map<std::string, Pack> out;
    pugi::xml_document doc;
    if (!doc.load_file(configFile.c_str())) return out;
    for (pugi::xml_node p : doc.child("config").child("facebookPay").children("product")) {
        Pack pack{p.attribute("id").value(), p.attribute("val").as_int()};
        if (usableId(pack.productId) && pack.value > 0 && pack.value <= kMaxOfferAmount)
            out[pack.productId] = pack;
    }
    return out;
}

// The length counts bytes, and bytes above 0x7E fail, so non-ASCII text is refused. So is the
// comma, although it is printable.
bool WallPayDesk::usableId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdBytes) return false;
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E || c == ',') return false;
    return true;
}

std::optional<std::string> WallPayDesk::openPayment(const std::string& userId, const std::string& productId) {
    auto pack = _packs.find(productId);
    if (pack == _packs.end()) return std::nullopt;
    const std::string requestId = ServerCrypto::randomHex(16);
    if (requestId.empty()) return std::nullopt;
    // The pack's value is copied into the row, so a payment already open keeps its worth if the
    // configured packs change later.
    auto q = _db.prepare(
        "INSERT INTO pc_payments (request_id, user_id, product_id, value, opened_at) VALUES (?1, ?2, ?3, ?4, "
        "?5)");
    q.bind(1, requestId)
        .bind(2, userId)
        .bind(3, productId)
        .bind(4, pack->second.value)
        .bind(5, _clock.nowMs());
    if (!q.run()) return std::nullopt;
    return requestId;
}

std::optional<WallPayDesk::Payment> WallPayDesk::payment(const std::string& requestId) {
    auto q = _db.prepare(
        "SELECT request_id, user_id, product_id, value, credited_at FROM pc_payments WHERE request_id = ?1");
    q.bind(1, requestId);
    if (!q.step()) return std::nullopt;
    // There is no separate flag for credited: a credited_at that is not NULL means the payment was
    // credited.
    return Payment{q.text(0), q.text(1), q.text(2), static_cast<int32_t>(q.integer(3)), !q.isNull(4)};
}

bool WallPayDesk::markCredited(const std::string& requestId, const std::string& paymentId) {
    {
        // The inner scope destroys this lookup statement before the update is prepared.
        auto used = _db.prepare("SELECT 1 FROM pc_payments WHERE payment_id = ?1");
        used.bind(1, paymentId);
        if (used.step()) return false;
    }
    // The credited_at condition makes crediting a one-time step: a second call for the same
    // request, or an unknown request id, changes no row and returns false.
    auto q = _db.prepare(
        "UPDATE pc_payments SET payment_id = ?2, credited_at = ?3 WHERE request_id = ?1 AND credited_at IS "
        "NULL");
    q.bind(1, requestId).bind(2, paymentId).bind(3, _clock.nowMs());
    return q.run() && _db.changes() == 1;
}

// The second half of the result is the first 12 characters of the request id. It is not stored,
// since it can be cut from the id again.
std::optional<std::string> WallPayDesk::openWebWall(const std::string& userId) {
    const std::string requestId = ServerCrypto::randomHex(16);
    if (requestId.empty()) return std::nullopt;
    auto q = _db.prepare("INSERT INTO wall_openings (request_id, user_id, opened_at) VALUES (?1, ?2, ?3)");
    q.bind(1, requestId).bind(2, userId).bind(3, _clock.nowMs());
    if (!q.run()) return std::nullopt;
    // The wall service credits the opening, never a user id the page could change.
    return requestId + "," + requestId.substr(0, 12);
}

// The checks run from the cheapest to those that need the database, and nothing is written until
// all have passed.
WallPayDesk::Report WallPayDesk::reportOffer(const std::string& body, std::string* why) {
    auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) return refused(why, "the body must be a JSON object");
    // A missing key and a value of the wrong type both read as empty text, which the checks below
    // refuse.
    auto text = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string wall = text("wall");
    const std::string offerId = text("offerId");
    auto amount = j.find("amount");
    if (wall != WALL_MOBILE && wall != WALL_WEB) return refused(why, "wall must be mobile or web");
    if (!usableId(offerId)) return refused(why, "offerId must be 1 to 64 printable characters");
    if (amount == j.end() || !amount->is_number_integer() || amount->get<int64_t>() < 1 ||
        amount->get<int64_t>() > kMaxOfferAmount)
        return refused(why, "amount must be a whole number of 1 to 100000");
    std::string userId;
    // The mobile report names the player directly. The web report is resolved through its opening;
    // a request id without a row leaves userId empty and is refused below.
    if (wall == WALL_MOBILE) {
        userId = text("userId");
    } else {
        auto q = _db.prepare("SELECT user_id FROM wall_openings WHERE request_id = ?1");
        q.bind(1, text("requestId"));
        if (q.step()) userId = q.text(0);
    }
    if (userId.empty() || userId.size() > kMaxIdBytes) return refused(why, "no such player or opening");
    {
        auto known = _db.prepare("SELECT 1 FROM users WHERE user_id = ?1");
        known.bind(1, userId);
        if (!known.step()) return refused(why, "no such player");
    }
    // The first report of an offer wins. A repeat with the same wall and offer id is ignored even
    // if its amount or player differs, so changes() is 0 and the answer is Duplicate.
    auto q = _db.prepare(
        "INSERT OR IGNORE INTO wall_offers (wall, offer_id, user_id, amount, reported_at) VALUES (?1, ?2, "
        "?3, ?4, ?5)");
    q.bind(1, wall).bind(2, offerId).bind(3, userId).bind(4, amount->get<int64_t>()).bind(5, _clock.nowMs());
    if (!q.run()) return refused(why, "storage");
    return _db.changes() == 1 ? Report::Kept : Report::Duplicate;
}

int64_t WallPayDesk::collect(const std::string& userId, const std::string& wall) {
    // One collection pays at most kMaxOfferAmount, oldest offers first; the rest waits for the next.
    std::vector<std::pair<std::string, int64_t>> offers;
    {
        // The list is read to its end before any row is marked, so the updates do not alter the
        // table under an open query.
        auto q = _db.prepare(
            "SELECT offer_id, amount FROM wall_offers WHERE user_id = ?1 AND wall = ?2 AND collected_at IS "
            "NULL "
            "ORDER BY reported_at, offer_id");
        q.bind(1, userId).bind(2, wall);
        while (q.step()) offers.emplace_back(q.text(0), q.integer(1));
    }
    int64_t total = 0;
    for (const auto& [offerId, amount] : offers) {
        // Offers of 60000, 30000 and 20000 pay 90000 and leave the last for the next call. A
        // single offer is at most kMaxOfferAmount when reported, so the oldest one fits and cannot
        // block the queue.
        if (total + amount > kMaxOfferAmount) break;
        auto mark = _db.prepare("UPDATE wall_offers SET collected_at = ?3 WHERE wall = ?1 AND offer_id = ?2");
        mark.bind(1, wall).bind(2, offerId).bind(3, _clock.nowMs());
        // An offer counts towards the total only after it was marked, so a failed update ends the
        // run without paying for that row.
        if (!mark.run()) break;
        total += amount;
    }
    return total;
}

}  // namespace server
