/*
 * Keeps the store's products, pending purchase pages and orders in one SQLite connection. open
 * makes the tables and fills in the products; after that each public query takes the mutex for its
 * own statements. A purchase passes from holdPage to takePage, which gives the page back once,
 * then to addOrder, which signs and stores a record, and ends with consume, which flags the order
 * without deleting it. Times come from the injected clock, so tests can move expiry.
 */
#include "StoreState.h"

#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "ProviderTokens.h"
#include "server/common/SqlStatement.h"

namespace providers {

using server::execSql;
using server::SqlStatement;

namespace {

// Run at each open, so every statement must tolerate tables that exist already; changing a column
// here doesn't alter an old file. Pages are keyed by the digest of their nonce, and the nonce
// itself is not stored.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS store_products (id TEXT PRIMARY KEY, position INTEGER NOT NULL, title TEXT NOT NULL,
  price TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS store_pages (digest TEXT PRIMARY KEY, account TEXT NOT NULL, product_id TEXT NOT NULL,
  return_address TEXT NOT NULL, expires_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS store_orders (order_id TEXT PRIMARY KEY, account TEXT NOT NULL, product_id TEXT NOT NULL,
  purchase_token TEXT UNIQUE NOT NULL, purchase_time INTEGER NOT NULL, data TEXT NOT NULL, signature TEXT NOT NULL,
  consumed INTEGER NOT NULL);
)";

// The game's shipped diamond packs, as a store console would list them.
const StoreState::Product kProducts[] = {
    {"d002", "200 Diamonds", "$1.99"},   {"d005", "525 Diamonds", "$4.99"},
    {"d010", "1100 Diamonds", "$9.99"},  {"d015", "1800 Diamonds", "$14.99"},
    {"d020", "2600 Diamonds", "$19.99"}, {"d050", "7500 Diamonds", "$49.99"},
};

// Turns each random byte into one digit by its remainder: 137 gives '7'. No value when the random
// source fails, so callers never get predictable digits.
std::optional<std::string> randomDigits(size_t count) {
    std::vector<unsigned char> raw(count);
    if (RAND_bytes(raw.data(), int(raw.size())) != 1) return std::nullopt;
    std::string out;
    for (unsigned char b : raw) out += char('0' + b % 10);
    return out;
}

// readOrder reads these columns by position, so the two must change together. The trailing space
// lets callers append a WHERE clause.
const char* kOrderColumns =
    "SELECT order_id, account, product_id, purchase_token, purchase_time, data, signature, consumed "
    "FROM store_orders ";

StoreState::Order readOrder(const SqlStatement& q) {
    return StoreState::Order{q.text(0),    q.text(1), q.text(2), q.text(3),
                             q.integer(4), q.text(5), q.text(6), q.integer(7) != 0};
}

}  // namespace

// On any failure the half-built state is dropped, and its destructor closes the connection if
// there is one.
std::unique_ptr<StoreState> StoreState::open(const std::filesystem::path& file, WallClock clock,
                                             std::string* error) {
    std::unique_ptr<StoreState> s(new StoreState());
    s->_clock = clock ? std::move(clock) : [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // SQLite normally hands back a connection even when opening fails, which is why its error text
    // can be read here.
    if (sqlite3_open(file.c_str(), &s->_db) != SQLITE_OK) {
        if (error) *error = "cannot open " + file.string() + ": " + sqlite3_errmsg(s->_db);
        return nullptr;
    }
    // Waits up to two seconds for a lock held by another connection to the same file before giving
    // up as busy.
    sqlite3_busy_timeout(s->_db, 2000);
    if (!s->exec(kSchema, error)) return nullptr;
    int position = 0;
    // Rows already in the file win: a price changed in kProducts doesn't reach a store file that
    // lists the id, and a removed product stays on sale there. The position advances for each
    // entry, present or not, so the list keeps the array's order.
    for (const auto& p : kProducts) {
        SqlStatement q(s->_db,
                       "INSERT INTO store_products (id, position, title, price) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT(id) DO NOTHING");
        if (!q.bind(1, p.id).bind(2, int64_t(position++)).bind(3, p.title).bind(4, p.price).run()) {
            if (error) *error = "cannot list the store's products";
            return nullptr;
        }
    }
    return s;
}

StoreState::~StoreState() {
    if (_db) sqlite3_close(_db);
}

bool StoreState::exec(const char* sql, std::string* error) {
    return execSql(_db, sql, error);
}

std::vector<StoreState::Product> StoreState::products() const {
    std::lock_guard lock(_mutex);
    std::vector<Product> out;
    SqlStatement q(_db, "SELECT id, title, price FROM store_products ORDER BY position");
    while (q.step()) out.push_back({q.text(0), q.text(1), q.text(2)});
    return out;
}

std::optional<StoreState::Product> StoreState::product(const std::string& id) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "SELECT id, title, price FROM store_products WHERE id = ?1");
    q.bind(1, id);
    if (!q.step()) return std::nullopt;
    return Product{q.text(0), q.text(1), q.text(2)};
}

// Only the caller gets the nonce. Expired pages are cleared on each call, so abandoned ones don't
// pile up. With a lifetime of 1,800,000 ms, a page held at 1,000,000 expires at 2,800,000, and
// from that very millisecond both this clean-up and takePage treat it as gone.
std::optional<std::string> StoreState::holdPage(const Page& page) {
    auto nonce = ProviderTokens::hex(16);
    if (!nonce) return std::nullopt;
    std::lock_guard lock(_mutex);
    SqlStatement old(_db, "DELETE FROM store_pages WHERE expires_ms <= ?1");
    old.bind(1, nowMs()).run();
    SqlStatement q(_db,
                   "INSERT INTO store_pages (digest, account, product_id, return_address, expires_ms) "
                   "VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!q.bind(1, ProviderTokens::digest(*nonce))
             .bind(2, page.account)
             .bind(3, page.productId)
             .bind(4, page.returnAddress)
             .bind(5, nowMs() + kPageLifetimeMs)
             .run())
        return std::nullopt;
    return nonce;
}

// Look-up and deletion happen under one lock, so of two posts with the same nonce through this
// object only one gets the page.
std::optional<StoreState::Page> StoreState::takePage(const std::string& nonce) {
    // Overlong input is turned away before it is hashed.
    if (nonce.empty() || nonce.size() > 128) return std::nullopt;
    std::lock_guard lock(_mutex);
    const std::string d = ProviderTokens::digest(nonce);
    SqlStatement q(
        _db, "SELECT account, product_id, return_address, expires_ms FROM store_pages WHERE digest = ?1");
    q.bind(1, d);
    if (!q.step()) return std::nullopt;
    Page p{q.text(0), q.text(1), q.text(2)};
    const int64_t expires = q.integer(3);
    SqlStatement del(_db, "DELETE FROM store_pages WHERE digest = ?1");
    // Deleted before the expiry check, so a late attempt removes the page as well.
    del.bind(1, d).run();
    if (nowMs() >= expires) return std::nullopt;
    return p;
}

// The ids, the record and its signature are made before the lock is taken, so slow signing doesn't
// hold up other queries. Nothing is stored unless signing succeeded. Should an id or token already
// exist, the table's keys refuse the insert and the caller gets nothing.
std::optional<StoreState::Order> StoreState::addOrder(
    const std::string& account, const std::string& productId,
    const std::function<std::optional<std::string>(const std::string&)>& sign) {
    auto a = randomDigits(4), b = randomDigits(4), c = randomDigits(4), d = randomDigits(5);
    auto token = ProviderTokens::hex(24);
    if (!a || !b || !c || !d || !token) return std::nullopt;
    Order o;
    o.orderId = "GPA." + *a + "-" + *b + "-" + *c + "-" + *d;
    o.account = account;
    o.productId = productId;
    o.purchaseToken = *token;
    o.purchaseTime = nowMs();
    // These exact bytes are signed, stored and later handed out, so they must not be built again
    // from the columns. The consumed flag is left out on purpose of the record's content:
    // consuming an order changes neither data nor signature.
    o.data = nlohmann::json{{"orderId", o.orderId},
                            {"productId", o.productId},
                            {"purchaseToken", o.purchaseToken},
                            {"purchaseTime", o.purchaseTime},
                            {"user", o.account}}
                 .dump();
    auto sig = sign(o.data);
    if (!sig) return std::nullopt;
    o.signature = *sig;
    std::lock_guard lock(_mutex);
    SqlStatement q(
        _db,
        "INSERT INTO store_orders (order_id, account, product_id, purchase_token, purchase_time, data, "
        "signature, consumed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)");
    if (!q.bind(1, o.orderId)
             .bind(2, o.account)
             .bind(3, o.productId)
             .bind(4, o.purchaseToken)
             .bind(5, o.purchaseTime)
             .bind(6, o.data)
             .bind(7, o.signature)
             .run())
        return std::nullopt;
    return o;
}

// Finds consumed orders too and doesn't look at the account; StoreSite::orderRecord compares it
// before answering.
std::optional<StoreState::Order> StoreState::order(const std::string& orderId) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, (std::string(kOrderColumns) + "WHERE order_id = ?1").c_str());
    q.bind(1, orderId);
    if (!q.step()) return std::nullopt;
    return readOrder(q);
}

std::vector<StoreState::Order> StoreState::unconsumed(const std::string& account) const {
    std::lock_guard lock(_mutex);
    std::vector<Order> out;
    // Oldest first; rowid settles the order of purchases made in the same millisecond.
    SqlStatement q(
        _db, (std::string(kOrderColumns) + "WHERE account = ?1 AND consumed = 0 ORDER BY purchase_time, "
                                           "rowid")
                 .c_str());
    q.bind(1, account);
    while (q.step()) out.push_back(readOrder(q));
    return out;
}

// The condition consumed = 0 makes this work once per purchase: the first call changes one row and
// returns true, a second changes none and returns false. A wrong account or unknown token also
// changes none.
bool StoreState::consume(const std::string& account, const std::string& purchaseToken) {
    std::lock_guard lock(_mutex);
    SqlStatement q(
        _db,
        "UPDATE store_orders SET consumed = 1 WHERE account = ?1 AND purchase_token = ?2 AND consumed = 0");
    if (!q.bind(1, account).bind(2, purchaseToken).run()) return false;
    // The change count belongs to the connection, so it must be read under the same lock as the
    // update, before another write replaces it.
    return sqlite3_changes(_db) == 1;
}

}  // namespace providers
