#pragma once

#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// Log-in sessions: 128 random bits each, carried by the client's cookie. A newer log-in of an
// account supersedes its older sessions, whose calls are then answered -3; a call without a known
// session is answered -2.
class SessionStore {
  public:
    enum class State { None, Active, Superseded };
    struct Session {
        State state = State::None;
        std::string userId;
        std::string deviceId;
    };

    SessionStore(LobbyDatabase& db, const platform::Clock& wallClock) : _db(db), _clock(wallClock) {}

    // A new session of the account; none when no random id could be had.
    std::optional<std::string> create(const std::string& userId, const std::string& deviceId);
    Session find(const std::string& sessionId) const;

    static bool wellFormedId(const std::string& id);

  private:
    LobbyDatabase& _db;
    const platform::Clock& _clock;
};

}  // namespace server
