#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/common/RoomTokenSigner.h"
#include "server/lobby/LobbyConfig.h"
#include "server/match/ClientMessage.h"
#include "server/match/CueRecords.h"
#include "server/match/LobbyLink.h"
#include "server/match/MatchLedger.h"
#include "server/match/MatchOptions.h"
#include "server/match/MatchOutbox.h"
#include "server/match/MatchSession.h"
#include "server/match/RackMaker.h"
#include "server/match/TimerQueue.h"

namespace server {

class MatchRoom;

// The match server without its sockets: every connection's bytes come in here, are cut into
// frames, checked and read, and go to the log-in, to pairing or to the player's room. Everything
// runs on one thread; time is the clock given, timers are the timer service given, so tests run
// whole matches on a virtual clock.
class MatchHall {
  public:
    static constexpr int64_t LOGIN_WAIT_MS = 10000;
    // A logged-in connection that sends nothing this long is asked whether it lives, and dropped
    // after the second span.
    static constexpr int64_t IDLE_CHECK_MS = 45000;
    static constexpr int64_t IDLE_DROP_MS = 60000;
    static constexpr int MAX_FRAMES_PER_SECOND = 200;
    static constexpr int MAX_RELAYS_PER_SECOND = 60;
    static constexpr int64_t CHAT_GAP_MS = 5000;
    static constexpr int MAX_CHATS_IN_GAP = 3;
    static constexpr const char* GREETING = "orvanta-match 1\n";

    struct Services {
        const platform::Clock& clock;
        TimerQueue& timers;
        MatchOutbox& out;
        const RoomTokenSigner& tokens;
        const LobbyConfig& config;
        LobbyLink* lobby = nullptr;
        const CueRecords* cues = nullptr;
        std::function<void(const std::string&)> log;
        std::uint64_t seed = 1;
        // What must outlive a crash (calls to the lobby, used tokens, opened rooms); none: the
        // hall keeps its own for the run, sending to `lobby`.
        MatchLedger* ledger = nullptr;
        // The wall clock of token expiry; none: `clock`.
        const platform::Clock* wallClock = nullptr;
    };

    MatchHall(Services services, MatchOptions options);
    ~MatchHall();
    MatchHall(const MatchHall&) = delete;
    MatchHall& operator=(const MatchHall&) = delete;

    // ---- from the network
    void opened(ConnectionId id);
    void received(ConnectionId id, const std::uint8_t* data, std::size_t size);
    void closed(ConnectionId id);

    size_t roomCount() const { return _rooms.size(); }
    size_t sessionCount() const { return _sessions.size(); }
    // The live room of that name (names are the players'; rooms are kept by match key).
    const MatchRoom* room(const std::string& name) const;
    MatchLedger& ledger() { return *_ledger; }

    // ---- for the rooms
    int64_t nowMs() const { return _s.clock.nowMs(); }
    TimerQueue& timers() { return _s.timers; }
    const MatchOptions& options() const { return _options; }
    const LobbyConfig& config() const { return _s.config; }
    RackMaker& racks() { return _racks; }
    const CueRecords* cues() const { return _s.cues; }
    void send(ConnectionId id, std::vector<std::uint8_t> frame);
    // A close notice (255 with its errCode, or a code 61..79), then the close. The connection
    // leaves its seat without the seat being told.
    void closeWith(ConnectionId id, int code, int errCode = 0);
    // Drops a connection as a lost network would (the seat is told it is gone).
    void drop(ConnectionId id);
    // The signed call to the lobby, kept in the ledger until the lobby takes it; `done` hears
    // the answer if one comes while the hall lives. Without a lobby it answers status 0 at once.
    bool hasLobby() const { return _s.lobby != nullptr; }
    void lobbyPost(const nlohmann::json& body, std::function<void(int status, const std::string& body)> done);
    // The room is over: it is removed once the current handler returns.
    void release(const std::string& roomKey);
    bool testDropDue(const std::string& userId, int hitCount, bool atShot);
    void log(const std::string& line) const;

  private:
    MatchSession* session(ConnectionId id);
    void refuse(MatchSession& s, int errCode, const std::string& why);
    void frame(MatchSession& s, const billiard::SocketMessage& f);
    void login(MatchSession& s, const ClientMessage& m);
    bool flooded(MatchSession& s, int code);
    void heard(MatchSession& s);
    void idleCheck(ConnectionId id);
    void endSession(ConnectionId id, bool tellRoom, bool forfeit);
    std::shared_ptr<MatchRoom> seatFor(MatchSession& s, const RoomToken& token, const LobbyRoom& room);
    std::shared_ptr<MatchRoom> openRoom(const std::string& key, const std::string& name, int64_t matchId,
                                        const LobbyRoom& cfg, bool vsFriend);
    void armRobot(const std::shared_ptr<MatchRoom>& room);
    void robotDue(const std::weak_ptr<MatchRoom>& room);

    Services _s;
    MatchOptions _options;
    RackMaker _racks;
    std::map<ConnectionId, std::unique_ptr<MatchSession>> _sessions;
    std::map<std::string, ConnectionId> _users;  // logged-in user -> connection
    std::unique_ptr<MatchLedger> _ownLedger;
    MatchLedger* _ledger = nullptr;
    std::map<std::string, std::shared_ptr<MatchRoom>> _rooms;  // by match key
    std::vector<std::shared_ptr<MatchRoom>> _released;
    TimerQueue::Id _sweepTimer = 0;
    bool _testDropDone = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace server
