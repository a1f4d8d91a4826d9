#pragma once

#include <functional>
#include <string>

#include "platform/core/Clock.h"
#include "server/lobby/AccountStore.h"
#include "server/lobby/AwardDesk.h"
#include "server/lobby/CallQuota.h"
#include "server/lobby/CredentialVerifier.h"
#include "server/lobby/LobbyCall.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyDatabase.h"
#include "server/lobby/LobbyLimits.h"
#include "server/lobby/RankBoard.h"
#include "server/lobby/ReviewStore.h"
#include "server/lobby/RoomDesk.h"
#include "server/lobby/SessionStore.h"
#include "server/lobby/ShopStore.h"
#include "server/lobby/TrickSolutionJudge.h"
#include "server/lobby/TrickStore.h"

namespace server {

// The parts of one lobby server that the remote methods work on. One server owns them all; tests
// may make several servers in one process.
struct LobbyContext {
    LobbyDatabase& db;
    const LobbyConfig& config;
    const platform::Clock& clock;  // wall time
    AccountStore& accounts;
    SessionStore& sessions;
    RoomDesk& rooms;
    TrickStore& tricks;
    ReviewStore& reviews;
    RankBoard& ranks;
    ShopStore& shop;
    AwardDesk& awards;
    CredentialVerifier& verifier;
    // Error lines (never argument values, tokens or session ids).
    std::function<void(const std::string&)> logError;
    // Plays the shots of finish and publish records; none: they are taken as they come.
    TrickSolutionJudge* trickJudge = nullptr;
    LobbyLimits limits{};

    int64_t now() const { return clock.nowMs(); }
    CallQuota quota() const { return CallQuota(db, clock); }
    // The bound of the reports that need no log-in: per session, per device, else per address.
    bool mayReport(const LobbyCall& call) const {
        std::vector<std::string> keys;
        if (!call.userId.empty()) keys.push_back("session:" + call.sessionId);
        if (!call.deviceId.empty()) keys.push_back("device:" + call.deviceId);
        if (keys.empty()) keys.push_back("address:" + call.remoteAddr);
        return quota().take("report", keys, limits.reportsPerDay);
    }
    void error(const std::string& line) const {
        if (logError) logError(line);
    }
};

}  // namespace server
