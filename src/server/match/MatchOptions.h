#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The command line of orvanta-match.
struct MatchOptions {
    std::string bind = "127.0.0.1";
    int port = 9500;  // 0: any free port (the ready line names it)
    // The lobby server whose signed internal calls mark unfinished matches and book results;
    // empty: none (results are then not booked and S 25 carries no "self").
    std::string lobbyHost;
    int lobbyPort = 0;
    std::filesystem::path secretFile = "server-data/server.secret";
    // The calls to the lobby not yet answered, the used room tokens and the opened matches;
    // empty: "match-ledger.sqlite" beside the secret file.
    std::filesystem::path ledger;
    std::filesystem::path ledgerFile() const {
        return ledger.empty() ? secretFile.parent_path() / "match-ledger.sqlite" : ledger;
    }
    int turnSeconds = 30;
    // A player alone in an online room plays the computer after this long; 0: never.
    int64_t robotAfterMs = 0;
    // How long a seat stays kept for a player who lost the connection mid-game.
    int64_t reentryGraceMs = 60000;
    double timeScale = 1;
    // Tests: drop the connection of a user at a hit count, while the balls move (shot) or while
    // the shot is awaited (turn).
    struct TestDrop {
        std::string userId;
        int hitCount = 0;
        bool atShot = false;
    };
    std::optional<TestDrop> testDrop;
    // Tests: hold every result this long before it is booked and sent.
    int64_t testDelayGameOverMs = 0;

    struct Parsed;
    static Parsed parse(const std::vector<std::string>& args);
    static std::string usage();
};

struct MatchOptions::Parsed {
    std::optional<MatchOptions> options;  // none: see help or error
    bool help = false;
    std::string error;
};

}  // namespace server
