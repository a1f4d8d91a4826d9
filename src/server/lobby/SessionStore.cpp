/*
 * Keeps log-in sessions in two tables: sessions holds who logged in and whether a later log-in
 * replaced it, session_activity holds the last use and the log-out mark. create, touch and end
 * write them, and find joins both to decide a session's state. Ids of the wrong shape are turned
 * away before any query.
 */
#include "server/lobby/SessionStore.h"

#include "server/common/ServerCrypto.h"

namespace server {

bool SessionStore::wellFormedId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> SessionStore::create(const std::string& userId, const std::string& deviceId) {
    std::string id = ServerCrypto::randomHex(16);
    if (id.empty()) return std::nullopt;
    // Both writes share a transaction, so the old sessions are superseded together with the
    // arrival of the new one.
    bool ok = _db.transaction([&] {
        auto old = _db.prepare("UPDATE sessions SET superseded = 1 WHERE user_id = ?1 AND superseded = 0");
        old.bind(1, userId);
        auto add = _db.prepare(
            "INSERT INTO sessions (session_id, user_id, device_id, created_at, superseded) VALUES (?1, ?2, "
            "?3, ?4, 0)");
        add.bind(1, id).bind(2, userId).bind(3, deviceId).bind(4, _clock.nowMs());
        return old.run() && add.run();
    });
    if (!ok) return std::nullopt;
    return id;
}

SessionStore::Session SessionStore::find(const std::string& sessionId) const {
    Session s;
    if (!wellFormedId(sessionId)) return s;
    auto q = _db.prepare(
        "SELECT s.user_id, s.device_id, s.superseded, MAX(s.created_at, COALESCE(a.last_at, 0)), "
        "COALESCE(a.ended, 0) FROM sessions s LEFT JOIN session_activity a ON a.session_id = s.session_id "
        "WHERE s.session_id = ?1");
    q.bind(1, sessionId);
    if (!q.step()) return s;
    // Log-out and idleness win over superseded: the state stays None. A session without an
    // activity row is timed from created_at.
    if (q.integer(4) != 0 || q.integer(3) <= _clock.nowMs() - _idleLimitMs) return s;
    s.userId = q.text(0);
    s.deviceId = q.text(1);
    s.state = q.integer(2) ? State::Superseded : State::Active;
    return s;
}

// The update is skipped until the stored time is 60000 ms old, so last_at may lag by up to a
// minute. The ended mark is not written, so a logged-out session stays ended.
void SessionStore::touch(const std::string& sessionId) {
    if (!wellFormedId(sessionId)) return;
    const int64_t now = _clock.nowMs();
    auto q = _db.prepare(
        "INSERT INTO session_activity (session_id, last_at) VALUES (?1, ?2) "
        "ON CONFLICT (session_id) DO UPDATE SET last_at = ?2 WHERE last_at <= ?2 - ?3");
    q.bind(1, sessionId).bind(2, now).bind(3, TOUCH_GAP_MS);
    q.run();
}

bool SessionStore::end(const std::string& sessionId) {
    if (!wellFormedId(sessionId)) return false;
    auto q = _db.prepare(
        "INSERT INTO session_activity (session_id, last_at, ended) VALUES (?1, ?2, 1) "
        "ON CONFLICT (session_id) DO UPDATE SET ended = 1");
    q.bind(1, sessionId).bind(2, _clock.nowMs());
    return q.run();
}

}  // namespace server
