#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/common/HttpServer.h"
#include "server/lobby/LobbyLimits.h"

namespace server {

// The command line of orvanta-lobby.
struct LobbyOptions {
    static constexpr int MAX_SEED_PLAYERS = 10000;
    static constexpr size_t DEFAULT_MAX_BODY_BYTES = 4 * 1024 * 1024;
    std::string bind = "127.0.0.1";
    int port = 8080;  // 0: any free port (the ready line names it)
    std::filesystem::path dataDir = "server-data";
    std::filesystem::path configFile = "assets/xml/config.xml";
    std::string matchHost = "127.0.0.1";
    int matchPort = 9500;
    std::filesystem::path secretFile;  // empty: <data>/server.secret
    // The secret shared with the offer-wall and payment services; empty: <data>/wall.secret.
    std::filesystem::path wallSecretFile;
    std::filesystem::path devAccountsFile;
    std::filesystem::path callLogFile;
    std::filesystem::path seedTricksFile;  // development tricks, added once (development and tests)
    int seedPlayers = 0;                   // made-up players for the leaderboards (development and tests)
    // The cue pictures served under /cues2/ (<id>.png); empty: the build's library pictures.
    std::filesystem::path cuePicturesDir;
    // The store's public key in Base64 (the billing key); none: every store receipt is refused.
    std::filesystem::path storeLicenseFile;
    // Published tricks wait for an editor's review before they are listed.
    bool trickPrePublish = false;
    // Connections, deadlines and body sizes of the HTTP server.
    HttpServer::Limits http = defaultHttpLimits();

    static HttpServer::Limits defaultHttpLimits() {
        HttpServer::Limits l;
        l.maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
        return l;
    }
    // Session expiry and the bounds of open reports and watch counts.
    LobbyLimits limits;

    std::filesystem::path secretPath() const {
        return secretFile.empty() ? dataDir / "server.secret" : secretFile;
    }
    std::filesystem::path wallSecretPath() const {
        return wallSecretFile.empty() ? dataDir / "wall.secret" : wallSecretFile;
    }
    std::filesystem::path databasePath() const { return dataDir / "lobby.sqlite"; }

    struct Parsed;
    static Parsed parse(const std::vector<std::string>& args);
    static std::string usage();
};

struct LobbyOptions::Parsed {
    std::optional<LobbyOptions> options;  // none: see help or error
    bool help = false;
    std::string error;
};

}  // namespace server
