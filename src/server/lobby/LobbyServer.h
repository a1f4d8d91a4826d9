#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Clock.h"
#include "server/common/HttpServer.h"
#include "server/common/InternalCallSigner.h"
#include "server/common/RoomTokenSigner.h"
#include "server/lobby/CallLog.h"
#include "server/lobby/CallTable.h"
#include "server/lobby/LobbyOptions.h"
#include "server/lobby/TrickSolutionJudge.h"

namespace server {

class MatchBook;
class PaymentChecker;
class ReceiptDesk;
class SyncApplier;
class WallPayDesk;

// The loopback lobby server, for development and tests only: AMF3 remote calls on both remoting
// paths over plain HTTP, "/check.html", the configuration files the client downloads, and the
// match server's signed internal calls. Tests may run several in one process.
class LobbyServer {
  public:
    // The remoting paths of the shipped configuration.
    static constexpr const char* PLAIN_PATH = "/Pool/mb/amf";
    static constexpr const char* SECURE_PATH = "/Pool/mb/amfsecure";
    static constexpr const char* CHECK_PATH = "/check.html";
    static constexpr const char* CONFIG_PREFIX = "/mc/";
    static constexpr const char* SESSION_COOKIE = "ORVSESSION";
    // The offer-wall service reports completed offers here, signed with the wall secret.
    static constexpr const char* OFFER_WALL_PATH = "/internal/offer-wall";
    // Larger bodies are refused before they are read (the default of --max-body): the feedback
    // picture (2 MiB) and a full sync queue fit.
    static constexpr size_t MAX_PACKET_BYTES = LobbyOptions::DEFAULT_MAX_BODY_BYTES;

    struct Extras {
        // Wall time; none: the system clock.
        const platform::Clock* clock = nullptr;
        // Social credentials; none: the --dev-accounts file (or no accounts).
        std::shared_ptr<CredentialVerifier> verifier;
        // Error lines; none: standard error.
        std::function<void(const std::string&)> log;
        // Keep the state in memory (tests that need no files).
        bool inMemory = false;
        // Confirms the PC edition's payments; none: the payment service at paymentServiceBase
        // (signed with the wall secret), or no confirmation at all when that is empty too.
        std::shared_ptr<PaymentChecker> payments;
        std::string paymentServiceBase;
        // Judges the shots of trick finishes and publications; none: they are taken as they come.
        std::shared_ptr<TrickSolutionJudge> trickJudge;
    };

    // Opens the data, reads the configuration and the secret; none with the reason on failure.
    static std::unique_ptr<LobbyServer> create(const LobbyOptions& options, Extras extras,
                                               std::string* error);
    ~LobbyServer();
    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    // Binds and serves on an event loop thread of its own (the calls on --workers threads); the
    // bound port (the chosen one for port 0), or -1.
    int start(std::string* error = nullptr);
    void stop();
    int port() const { return _port; }
    // The HTTP server's counters (none before start).
    HttpServer::Stats httpStats() const { return _http ? _http->stats() : HttpServer::Stats{}; }

    // One call without HTTP (the same checks and handlers).
    LobbyAnswer call(LobbyCall& call);
    // An AMF remoting packet as the HTTP paths take it: the answer packet's bytes and the HTTP
    // status; a log-in puts its new session id into newSessionId.
    struct PacketReply {
        int status = 200;
        std::vector<uint8_t> body;
        std::string newSessionId;
    };
    PacketReply remotingPacket(const std::string& path, const uint8_t* body, size_t size,
                               const std::string& sessionId, const std::string& remoteAddr);
    PacketReply remotingPacket(const std::string& path, const std::vector<uint8_t>& body,
                               const std::string& sessionId, const std::string& remoteAddr) {
        return remotingPacket(path, body.data(), body.size(), sessionId, remoteAddr);
    }

    const RoomTokenSigner& tokens() const { return *_tokens; }
    const InternalCallSigner& internalSigner() const { return *_internal; }
    const InternalCallSigner& wallSigner() const { return *_wallSigner; }
    // A completed offer as the wall service reports it (JSON): HTTP 200 kept or already kept, 400
    // refused.
    int reportOffer(const std::string& body);
    const CallTable& table() const { return *_table; }
    const LobbyConfig& config() const { return *_config; }

  private:
    LobbyServer() = default;
    HttpServer::Route route(const std::string& method, const std::string& path);
    LobbyAnswer dispatch(LobbyCall& call);
    void log(const std::string& line) const;
    bool openReceipts(std::string* error);

    LobbyOptions _options;
    std::unique_ptr<platform::Clock> _ownClock;
    const platform::Clock* _clock = nullptr;
    std::function<void(const std::string&)> _log;
    std::unique_ptr<LobbyConfig> _config;
    std::unique_ptr<LobbyDatabase> _db;
    std::unique_ptr<RoomTokenSigner> _tokens;
    std::unique_ptr<InternalCallSigner> _internal;
    std::shared_ptr<CredentialVerifier> _verifier;
    std::unique_ptr<AccountStore> _accounts;
    std::unique_ptr<SessionStore> _sessions;
    std::unique_ptr<RoomDesk> _rooms;
    std::unique_ptr<TrickStore> _tricks;
    std::unique_ptr<ReviewStore> _reviews;
    std::unique_ptr<RankBoard> _ranks;
    std::unique_ptr<ShopStore> _shop;
    std::unique_ptr<AwardDesk> _awards;
    std::unique_ptr<LobbyContext> _ctx;
    std::unique_ptr<SyncApplier> _sync;
    std::unique_ptr<CallTable> _table;
    std::unique_ptr<MatchBook> _matchBook;
    std::unique_ptr<InternalCallSigner> _wallSigner;
    std::unique_ptr<WallPayDesk> _wallPay;
    std::shared_ptr<PaymentChecker> _payments;
    std::shared_ptr<TrickSolutionJudge> _trickJudge;
    std::unique_ptr<ReceiptDesk> _receipts;
    CallLog _callLog;
    std::unique_ptr<HttpServer> _http;
    std::mutex _mutex;  // one call at a time on the state
    int _port = -1;
};

}  // namespace server
