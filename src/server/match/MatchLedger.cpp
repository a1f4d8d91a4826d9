/*
 * Keeps in a database what the match server must remember: calls waiting for the lobby, used
 * tokens and opened room keys. post() stores a call before anything is sent, pump() sends the
 * oldest one, and answered() either deletes it and pumps the next or sets a timer to try it again.
 * At most one call is under way, so the lobby gets them in the order they were stored. Callbacks
 * live only in memory, so a call left from an earlier run is sent without one.
 */
#include "server/match/MatchLedger.h"

#include <algorithm>

namespace server {

namespace {

// AUTOINCREMENT starts at 1 and does not reuse ids, so 0 can mean no call in flight and a callback
// cannot meet a later call. The two text keys are what makes a second insert of a token or room
// fail to count.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, tries INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS used_tokens (nonce TEXT PRIMARY KEY, expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS opened_rooms (match_key TEXT PRIMARY KEY, opened_at INTEGER NOT NULL);
)sql";

// Answers that will never change by asking again: taken, or refused for what the call says.
bool settled(int status) {
    return status == 200 || (status >= 400 && status < 500);
}

}  // namespace

std::unique_ptr<MatchLedger> MatchLedger::open(const std::filesystem::path& file, TimerQueue& timers,
                                               std::function<void(const std::string&)> log,
                                               std::string* error) {
    auto db = LobbyDatabase::openWith(file, kSchema, error);
    if (!db) return nullptr;
    return std::unique_ptr<MatchLedger>(new MatchLedger(std::move(db), timers, std::move(log)));
}

MatchLedger::MatchLedger(std::unique_ptr<LobbyDatabase> db, TimerQueue& timers,
                         std::function<void(const std::string&)> log)
    : _db(std::move(db)), _timers(timers), _log(std::move(log)) {}

MatchLedger::~MatchLedger() {
    *_alive = false;
    _timers.cancel(_retryTimer);
}

void MatchLedger::setLobby(LobbyLink* lobby) {
    _lobby = lobby;
    // Starts on calls already stored, including those of an earlier run.
    pump();
}

bool MatchLedger::post(const std::string& jsonBody, LobbyLink::Done answered) {
    auto add = _db->prepare("INSERT INTO outbox (body) VALUES (?1)");
    add.bind(1, jsonBody);
    if (!add.run()) {
        if (_log) _log("ledger: cannot keep a call to the lobby: " + add.error());
        return false;
    }
    // Registered before pump(), because a lobby that answers at once would otherwise find no
    // callback.
    if (answered) _waiting[_db->lastInsertId()] = std::move(answered);
    pump();
    return true;
}

size_t MatchLedger::pending() {
    auto q = _db->prepare("SELECT COUNT(*) FROM outbox");
    return q.step() ? size_t(q.integer(0)) : 0;
}

void MatchLedger::pump() {
    // A waiting retry also blocks new calls, so a fresh post() does not cut the back-off short or
    // overtake an older call.
    if (!_lobby || _inFlight != 0 || _retryTimer != 0) return;
    auto q = _db->prepare("SELECT id, body FROM outbox ORDER BY id LIMIT 1");
    if (!q.step()) return;
    const int64_t id = q.integer(0);
    const std::string body = q.text(1);
    _inFlight = id;
    std::weak_ptr<bool> alive = _alive;
    _lobby->post(body, [this, alive, id](int status, const std::string& answer) {
        if (auto a = alive.lock(); a && *a) answered(id, status, answer);
    });
}

void MatchLedger::answered(int64_t id, int status, const std::string& body) {
    _inFlight = 0;
    if (!settled(status)) {
        // Down, or failing on its side: the same call again later, which the lobby takes once.
        auto tries = _db->prepare("UPDATE outbox SET tries = tries + 1 WHERE id = ?1");
        tries.bind(1, id);
        tries.run();
        if (_log && _retryMs >= MAX_RETRY_MS / 4)
            _log("ledger: the lobby did not take a call (status " + std::to_string(status) + "), " +
                 std::to_string(pending()) + " waiting");
        // Each failure doubles the next wait up to MAX_RETRY_MS: w, 2w, 4w and so on. The failed
        // row keeps its id and is therefore first again.
        const int64_t wait = _retryMs;
        _retryMs = std::min(MAX_RETRY_MS, _retryMs * 2);
        _retryTimer = _timers.setTimeout(wait, [this] {
            _retryTimer = 0;
            pump();
        });
        return;
    }
    _retryMs = FIRST_RETRY_MS;
    if (status != 200 && _log)
        _log("ledger: the lobby refused a call (" + std::to_string(status) + "): " + body);
    auto done = _db->prepare("DELETE FROM outbox WHERE id = ?1");
    done.bind(1, id);
    if (!done.run() && _log) _log("ledger: cannot drop an answered call: " + done.error());
    LobbyLink::Done cb;
    if (auto it = _waiting.find(id); it != _waiting.end()) {
        // Moved out first and run last, when the ledger's own state is in order, so the callback
        // may call post() itself.
        cb = std::move(it->second);
        _waiting.erase(it);
    }
    pump();
    if (cb) cb(status, body);
}

// True for the first use of a nonce only. Expired rows go first: with expiry 5000 a row stays at
// 5000 and goes at 5001.
bool MatchLedger::useToken(const std::string& nonce, int64_t expiresAtMs, int64_t nowMs) {
    auto old = _db->prepare("DELETE FROM used_tokens WHERE expires_at < ?1");
    old.bind(1, nowMs);
    old.run();
    auto use = _db->prepare("INSERT OR IGNORE INTO used_tokens (nonce, expires_at) VALUES (?1, ?2)");
    use.bind(1, nonce).bind(2, expiresAtMs);
    // A repeated nonce still runs without error but changes no row, so the count decides. A failed
    // write gives false too, and so no seat.
    return use.run() && _db->changes() == 1;
}

bool MatchLedger::openRoom(const std::string& key, int64_t nowMs) {
    auto open = _db->prepare("INSERT OR IGNORE INTO opened_rooms (match_key, opened_at) VALUES (?1, ?2)");
    open.bind(1, key).bind(2, nowMs);
    return open.run() && _db->changes() == 1;
}

// A key can be opened again once its row is gone, so ms must lie further back than any match that
// could still be named.
void MatchLedger::forgetRoomsBefore(int64_t ms) {
    auto old = _db->prepare("DELETE FROM opened_rooms WHERE opened_at < ?1");
    old.bind(1, ms);
    old.run();
}

}  // namespace server
