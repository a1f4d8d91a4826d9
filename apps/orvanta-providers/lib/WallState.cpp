/*
 * Remembers wall sessions, completed offers and payments in SQLite, with one mutex around the
 * queries and an injectable clock. An offer goes through complete, which records it once per wall
 * and person, and then markReported, which sets the flag the offer list reads; between the two it
 * can be completed again with the same result. Payments are separate: each is written as completed
 * at once and later looked up by id.
 */
#include "WallState.h"

#include <sqlite3.h>

#include <chrono>

#include "ProviderTokens.h"
#include "server/common/SqlStatement.h"

namespace providers {

using server::execSql;
using server::SqlStatement;

namespace {

// The UNIQUE rule on wall, who and offer_id is what makes complete repeatable; without it each
// call would add another completion. Payments have no such rule, so one request_id can have
// several.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS wall_sessions (id TEXT PRIMARY KEY, expires_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS wall_completions (id TEXT PRIMARY KEY, wall TEXT NOT NULL, who TEXT NOT NULL,
  offer_id TEXT NOT NULL, diamonds INTEGER NOT NULL, reported INTEGER NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL, UNIQUE (wall, who, offer_id));
CREATE TABLE IF NOT EXISTS payments (id TEXT PRIMARY KEY, status TEXT NOT NULL, request_id TEXT NOT NULL,
  product_id TEXT NOT NULL, user_id TEXT NOT NULL, created_ms INTEGER NOT NULL);
)sql";

// Payment ids are drawn as digits, session and completion ids as hex.
std::optional<std::string> randomToken(size_t bytes, bool digitsOnly) {
    return digitsOnly ? ProviderTokens::digits(bytes) : ProviderTokens::hex(bytes);
}

}  // namespace

const std::vector<WallState::Offer>& WallState::offers() {
    static const std::vector<Offer> all = {
        {"survey", "Answer a short survey", 30},
        {"video", "Watch a trailer to the end", 5},
        {"partner", "Try a partner's app", 120},
    };
    return all;
}

// The pointer leads into the static list, so it stays valid and must not be freed. Null for an
// unknown id.
const WallState::Offer* WallState::offer(const std::string& id) {
    for (const auto& o : offers())
        if (o.id == id) return &o;
    return nullptr;
}

// Returns nothing on failure, and the destructor then closes whatever connection was opened.
std::unique_ptr<WallState> WallState::open(const std::filesystem::path& file, WallClock clock,
                                           std::string* error) {
    std::unique_ptr<WallState> s(new WallState());
    s->_clock = clock ? std::move(clock) : WallClock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    });
    // FULLMUTEX makes SQLite serialise use of this connection itself, in addition to the class's
    // own lock.
    if (sqlite3_open_v2(file.c_str(), &s->_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + file.string();
        return nullptr;
    }
    char* msg = nullptr;
    if (sqlite3_exec(s->_db, kSchema, nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error) *error = std::string("cannot make the wall tables: ") + (msg ? msg : "");
        // SQLite allocates the message, so it has to be released with sqlite3_free, which accepts
        // null.
        sqlite3_free(msg);
        return nullptr;
    }
    return s;
}

WallState::~WallState() {
    if (_db) sqlite3_close(_db);
}

// Each new session first clears the expired ones, so the table doesn't grow with old visits.
std::optional<std::string> WallState::newSession() {
    auto id = randomToken(16, false);
    if (!id) return std::nullopt;
    std::lock_guard lock(_mutex);
    SqlStatement old(_db, "DELETE FROM wall_sessions WHERE expires_ms <= ?1");
    old.bind(1, _clock()).run();
    SqlStatement q(_db, "INSERT INTO wall_sessions (id, expires_ms) VALUES (?1, ?2)");
    q.bind(1, *id).bind(2, _clock() + kSessionLifetimeMs);
    if (!q.run()) return std::nullopt;
    return id;
}

bool WallState::validSession(const std::string& session) const {
    if (session.empty() || session.size() > 64) return false;
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "SELECT expires_ms FROM wall_sessions WHERE id = ?1");
    q.bind(1, session);
    // A session ends at the very millisecond of its expiry, matching the clean-up in newSession.
    // Checking doesn't extend it.
    return q.step() && q.integer(0) > _clock();
}

// Completing "video" twice gives the same completion both times: the first call stores a row with
// 5 diamonds, the second draws an id that is dropped and reads the first row back. The caller thus
// keeps one stable id and sees from the reported flag whether the lobby still has to be told.
std::optional<WallState::Completion> WallState::complete(const std::string& wall, const std::string& who,
                                                         const std::string& offerId) {
    const Offer* o = offer(offerId);
    if (!o || who.empty()) return std::nullopt;
    auto id = randomToken(16, false);
    if (!id) return std::nullopt;
    std::lock_guard lock(_mutex);
    // A duplicate is ignored and still counts as a successful run, so a false result below means a
    // real database error.
    SqlStatement add(_db,
                     "INSERT OR IGNORE INTO wall_completions (id, wall, who, offer_id, diamonds, created_ms) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    add.bind(1, *id)
        .bind(2, wall)
        .bind(3, who)
        .bind(4, offerId)
        .bind(5, int64_t(o->diamonds))
        .bind(6, _clock());
    if (!add.run()) return std::nullopt;
    // Read back instead of using the values above, because the row may be from an earlier call.
    // Its diamonds are those of that time, even if offers() has changed since.
    SqlStatement q(
        _db,
        "SELECT id, diamonds, reported FROM wall_completions WHERE wall = ?1 AND who = ?2 AND offer_id = ?3");
    q.bind(1, wall).bind(2, who).bind(3, offerId);
    if (!q.step()) return std::nullopt;
    return Completion{q.text(0), wall, who, offerId, int32_t(q.integer(1)), q.integer(2) != 0};
}

// Meant for after the lobby accepted the report: the flag makes the offer list show the offer as
// done. An unknown id changes nothing, and no error is returned.
void WallState::markReported(const std::string& completionId) {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "UPDATE wall_completions SET reported = 1 WHERE id = ?1");
    q.bind(1, completionId).run();
}

std::vector<WallState::Completion> WallState::completions(const std::string& wall,
                                                          const std::string& who) const {
    std::vector<Completion> out;
    std::lock_guard lock(_mutex);
    SqlStatement q(
        _db,
        "SELECT id, offer_id, diamonds, reported FROM wall_completions WHERE wall = ?1 AND who = ?2 "
        "ORDER BY created_ms, id");
    q.bind(1, wall).bind(2, who);
    while (q.step())
        out.push_back({q.text(0), wall, who, q.text(1), int32_t(q.integer(2)), q.integer(3) != 0});
    return out;
}

// Each call makes a new payment, even for a request id seen before, and its status is "completed"
// from the start. The values returned are the ones just written, so the row isn't read again.
std::optional<WallState::Payment> WallState::addPayment(const std::string& requestId,
                                                        const std::string& productId,
                                                        const std::string& userId) {
    auto id = randomToken(15, true);
    if (!id) return std::nullopt;
    std::lock_guard lock(_mutex);
    SqlStatement q(_db,
                   "INSERT INTO payments (id, status, request_id, product_id, user_id, created_ms) "
                   "VALUES (?1, 'completed', ?2, ?3, ?4, ?5)");
    q.bind(1, *id).bind(2, requestId).bind(3, productId).bind(4, userId).bind(5, _clock());
    if (!q.run()) return std::nullopt;
    return Payment{*id, "completed", requestId, productId, userId};
}

// Finds a payment by its id alone; the caller must compare the request, product and user itself.
std::optional<WallState::Payment> WallState::payment(const std::string& id) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "SELECT id, status, request_id, product_id, user_id FROM payments WHERE id = ?1");
    q.bind(1, id);
    if (!q.step()) return std::nullopt;
    return Payment{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)};
}

}  // namespace providers
