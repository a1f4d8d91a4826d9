#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/lobby/LobbyDatabase.h"
#include "server/match/LobbyLink.h"
#include "server/match/TimerQueue.h"

namespace server {

// What the match server must not forget across a crash, in one small SQLite file: the calls to
// the lobby not yet answered (results above all), the room tokens already used and the match
// keys whose rooms were opened. Calls go out one at a time in the order they were queued and
// are tried again, with a growing pause, until the lobby answers them.
class MatchLedger {
  public:
    static constexpr int64_t FIRST_RETRY_MS = 500;
    static constexpr int64_t MAX_RETRY_MS = 30000;

    // ":memory:" keeps it for the run only (tests, a server without a file).
    static std::unique_ptr<MatchLedger> open(const std::filesystem::path& file, TimerQueue& timers,
                                             std::function<void(const std::string&)> log,
                                             std::string* error = nullptr);
    ~MatchLedger();
    MatchLedger(const MatchLedger&) = delete;
    MatchLedger& operator=(const MatchLedger&) = delete;

    // Where the calls go; none: they wait in the file.
    void setLobby(LobbyLink* lobby);

    // Kept before it is sent; `answered` hears the lobby's answer (status 200 or a refusal of
    // 400..499) if it comes while this object lives. False when it could not be kept.
    bool post(const std::string& jsonBody, LobbyLink::Done answered = {});
    size_t pending();

    // False when the token (by its nonce) was used before; it is remembered until it expires.
    bool useToken(const std::string& nonce, int64_t expiresAtMs, int64_t nowMs);
    // False when a room was opened under this key before.
    bool openRoom(const std::string& key, int64_t nowMs);
    // Keys of rooms opened before this are forgotten: no token of theirs can still be good.
    void forgetRoomsBefore(int64_t ms);

  private:
    MatchLedger(std::unique_ptr<LobbyDatabase> db, TimerQueue& timers,
                std::function<void(const std::string&)> log);
    void pump();
    void answered(int64_t id, int status, const std::string& body);

    std::unique_ptr<LobbyDatabase> _db;
    TimerQueue& _timers;
    std::function<void(const std::string&)> _log;
    LobbyLink* _lobby = nullptr;
    std::map<int64_t, LobbyLink::Done> _waiting;
    int64_t _inFlight = 0;
    int64_t _retryMs = FIRST_RETRY_MS;
    TimerQueue::Id _retryTimer = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace server
