#pragma once

#include <asio.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/common/InternalCallSigner.h"
#include "server/common/RoomTokenSigner.h"
#include "server/common/ServerCrypto.h"
#include "server/common/SystemWallClock.h"
#include "server/lobby/LobbyConfig.h"
#include "server/match/CueRecords.h"
#include "server/match/LobbyHttpLink.h"
#include "server/match/MatchHall.h"
#include "server/match/MatchOptions.h"
#include "server/match/MatchOutbox.h"
#include "server/match/TimerQueue.h"

namespace server {

// The match server on TCP: an Asio acceptor and connections on one thread, feeding MatchHall;
// the hall's timers run on a clock that may run faster than real time (`--time-scale`).
class MatchServer final : public MatchOutbox {
  public:
    // A connection whose unsent bytes pass this is too slow to keep.
    static constexpr size_t MAX_QUEUED_BYTES = 1 << 20;

    struct Setup {
        MatchOptions options;
        ServerSecretKey secret{};
        LobbyConfig config;
        std::function<void(const std::string&)> log;
        std::uint64_t seed = 0;  // 0: from the system's random source
    };

    explicit MatchServer(Setup setup);
    ~MatchServer() override;

    // Listens; the port, or -1 with the reason.
    int start(std::string* error);
    // Runs the loop on the calling thread until stop().
    void run();
    // Safe from any thread.
    void stop();
    int port() const { return _port; }
    MatchHall& hall() { return *_hall; }
    asio::io_context& io() { return _io; }

    void send(ConnectionId id, std::vector<std::uint8_t> bytes) override;
    void close(ConnectionId id) override;
    void abort(ConnectionId id) override;

  private:
    struct Connection {
        explicit Connection(asio::io_context& io) : socket(io) {}
        ConnectionId id = 0;
        asio::ip::tcp::socket socket;
        std::array<std::uint8_t, 4096> buffer{};
        std::deque<std::vector<std::uint8_t>> queue;
        std::vector<std::vector<std::uint8_t>> sending;  // the frames of the write under way
        size_t queued = 0;
        bool writing = false;
        bool closeAfterWrite = false;
        bool gone = false;
    };

    void accept();
    void read(const std::shared_ptr<Connection>& c);
    void write(const std::shared_ptr<Connection>& c);
    void finish(const std::shared_ptr<Connection>& c, bool tellHall);
    // Runs the hall's due timers and sets the wake-up for the next one.
    void pump();

    Setup _setup;
    asio::io_context _io;
    asio::ip::tcp::acceptor _acceptor;
    asio::steady_timer _wake;
    std::shared_ptr<platform::Clock> _clock;
    double _scale = 1;
    TimerQueue _timers;
    SystemWallClock _wall;
    RoomTokenSigner _tokens;
    InternalCallSigner _signer;
    std::unique_ptr<LobbyHttpLink> _lobby;
    std::unique_ptr<CueRecords> _cues;
    std::unique_ptr<MatchLedger> _ledger;
    std::string _ledgerError;
    std::unique_ptr<MatchHall> _hall;
    std::map<ConnectionId, std::shared_ptr<Connection>> _connections;
    ConnectionId _nextId = 1;
    int _port = -1;
    int64_t _wakeAtMs = -1;
};

}  // namespace server
