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
    auto q = _db.prepare("SELECT user_id, device_id, superseded FROM sessions WHERE session_id = ?1");
    q.bind(1, sessionId);
    if (!q.step()) return s;
    s.userId = q.text(0);
    s.deviceId = q.text(1);
    s.state = q.integer(2) ? State::Superseded : State::Active;
    return s;
}

}  // namespace server
