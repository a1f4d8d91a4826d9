/*
 * Turns signed store receipts into diamonds, once per order. redeem() runs a receipt through a
 * chain of checks, writes a row to store_credits and only then raises the account's balance in
 * memory. The two static readers load what the constructor takes, the pack list and the store's
 * public key. prepare() has to create the table before receipts are redeemed.
 */
#include "server/lobby/ReceiptDesk.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "platform/core/AsciiText.h"

namespace server {

namespace {
constexpr size_t kMaxKeyFileBytes = 4096;
}

ReceiptDesk::ReceiptDesk(LobbyDatabase& db, std::shared_ptr<const platform::StoreSignatureKey> key,
                         std::map<std::string, int32_t> packs)
    : _db(db), _key(std::move(key)), _packs(std::move(packs)) {}

// The primary key on order_id backs up the check in credited(): a second row for the same order
// fails to insert.
bool ReceiptDesk::prepare() {
    return _db
        .prepare(
            "CREATE TABLE IF NOT EXISTS store_credits (order_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
            "product_id TEXT NOT NULL, diamonds INTEGER NOT NULL, purchase_token TEXT NOT NULL, "
            "credited_ms INTEGER NOT NULL)")
        .run();
}

// Asks by order alone, so an order credited to one user counts as used for every other user too.
bool ReceiptDesk::credited(const std::string& orderId) {
    auto q = _db.prepare("SELECT 1 FROM store_credits WHERE order_id = ?1");
    q.bind(1, orderId);
    return q.step();
}

// The verdict starts as REFUSED, so an early return need only set the reason. The signature is
// checked before the product or the order is used, and the account stays untouched until the
// credit row is written.
ReceiptDesk::Verdict ReceiptDesk::redeem(Account& account, const std::string& receiptText, int64_t nowMs) {
    Verdict v;
    if (!_key) {
        v.reason = "no store key is configured";
        return v;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which is_object() below
    // rejects.
    auto outer = nlohmann::json::parse(receiptText, nullptr, false);
    auto r = platform::StoreReceipt::fromReceiptText(receiptText);
    if (!outer.is_object() || !r) {
        v.reason = "not a store receipt";
        return v;
    }
    if (!_key->verify(*r)) {
        v.reason = "the store's signature does not hold";
        return v;
    }
    v.productId = r->productId;
    // The outer product id is the client's word; it must at least agree with the signed one.
    if (auto it = outer.find("productId"); it != outer.end() && (!it->is_string() || *it != r->productId)) {
        v.reason = "the receipt's product differs from its signed record";
        return v;
    }
    auto pack = _packs.find(r->productId);
    if (pack == _packs.end() || pack->second <= 0) {
        v.reason = "no such diamond pack";
        return v;
    }
    if (credited(r->orderId)) {
        v.status = ALREADY_CREDITED;
        v.reason = "the order was credited before";
        return v;
    }
    auto q = _db.prepare(
        "INSERT INTO store_credits (order_id, user_id, product_id, diamonds, purchase_token, credited_ms) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // The row comes before the diamonds: if the insert fails, the balance has not moved and the
    // call is refused.
    if (!q.bind(1, r->orderId)
             .bind(2, account.userId)
             .bind(3, r->productId)
             .bind(4, pack->second)
             .bind(5, r->purchaseToken)
             .bind(6, nowMs)
             .run()) {
        v.reason = "the credit could not be stored";
        return v;
    }
    account.diamond += pack->second;
    v.status = ACCEPTED;
    v.diamonds = pack->second;
    return v;
}

// A readable file without matching products gives an empty map, not nullopt; redeem() then finds
// no pack for any receipt.
std::optional<std::map<std::string, int32_t>> ReceiptDesk::readPacks(
    const std::filesystem::path& mobileConfig, std::string* error) {
    pugi::xml_document doc;
    if (!doc.load_file(mobileConfig.c_str())) {
        if (error) *error = "cannot read " + mobileConfig.string();
        return std::nullopt;
    }
    std::map<std::string, int32_t> packs;
    for (auto p : doc.select_nodes("/config/configs/iap/product")) {
        const auto n = p.node();
        if (std::string(n.attribute("type").value()) != "1") continue;
        const std::string id = platform::asciiLower(n.attribute("id").value());
        // A missing or non-numeric val reads as 0 and the product is left out. When an id appears
        // twice, the later entry wins.
        const int val = n.attribute("val").as_int(0);
        if (!id.empty() && val > 0) packs[id] = val;
    }
    return packs;
}

std::shared_ptr<const platform::StoreSignatureKey> ReceiptDesk::readKeyFile(const std::filesystem::path& file,
                                                                            std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return nullptr;
    }
    // Asking for one byte over the limit reveals a file that is too large: 4096 bytes pass, 4097
    // are refused below. A shorter file ends the read early, and gcount() gives the true length.
    std::string text(kMaxKeyFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    std::string key;
    // Line breaks inside the key go as well, so a wrapped key still decodes. The cast is needed
    // because isspace() is undefined for negative char values.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) key += c;
    auto k = text.size() > kMaxKeyFileBytes ? nullptr : platform::StoreSignatureKey::fromBase64(key);
    if (!k && error) *error = file.string() + " holds no RSA public key in Base64";
    return k;
}

}  // namespace server
