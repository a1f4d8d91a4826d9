#pragma once

#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// Log-in sessions: 128 random bits each, carried by the client's cookie. A newer log-in of an
// account supersedes its older sessions, whose calls are then answered -3; a call without a known
// session is answered -2, and so is one of a session that was logged out or sat idle too long.
class SessionStore {
  public:
    enum class State { None, Active, Superseded };
    struct Session {
        State state = State::None;
        std::string userId;
        std::string deviceId;
    };

    static constexpr int64_t DEFAULT_IDLE_MS = 24LL * 60 * 60 * 1000;
    // Use is written down at most this often, so a busy session costs no write a call.
    static constexpr int64_t TOUCH_GAP_MS = 60 * 1000;

    SessionStore(LobbyDatabase& db, const platform::Clock& wallClock, int64_t idleLimitMs = DEFAULT_IDLE_MS)
        : _db(db), _clock(wallClock), _idleLimitMs(idleLimitMs) {}
    void setIdleLimitMs(int64_t ms) { _idleLimitMs = ms; }

    // A new session of the account; none when no random id could be had.
    std::optional<std::string> create(const std::string& userId, const std::string& deviceId);
    Session find(const std::string& sessionId) const;
    // The session was used now: its idle time starts again.
    void touch(const std::string& sessionId);
    // Logged out: the session answers no more calls.
    bool end(const std::string& sessionId);

    static bool wellFormedId(const std::string& id);

  private:
    LobbyDatabase& _db;
    const platform::Clock& _clock;
    int64_t _idleLimitMs;
};

}  // namespace server
