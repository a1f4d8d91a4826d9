#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/lobby/Account.h"
#include "server/lobby/LobbyConfig.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// The awards the lobby decides and credits: the daily log-in coins, diamonds for friends who came
// through an invitation, items earned by the player's published tricks, and the level-up award.
class AwardDesk {
  public:
    static constexpr int32_t DAILY_COINS = 200;
    static constexpr int64_t DAILY_BETWEEN_MS = 86400000;
    // Trick-finish awards: three tiers (item type, count, finishes), then one per further finish up to
    // the limit; the log-in answer carries the same values.
    static constexpr int32_t FINISH_TIERS[3][3] = {{2, 100, 10}, {2, 300, 50}, {1, 5, 100}};
    static constexpr int32_t FINISH_EACH[3] = {2, 10, 0};
    static constexpr int32_t FINISH_LIMIT = 500;

    AwardDesk(LobbyDatabase& db, const LobbyConfig& config, const platform::Clock& wallClock)
        : _db(db), _config(config), _clock(wallClock) {}

    // Seconds until the daily award is due, 0 when it is due now.
    int32_t dailySecondsLeft(const Account& a) const;
    int32_t pendingInvites(const std::string& userId);
    // "type,count;..." of the trick awards waiting to be collected.
    std::string pendingTrickAwards(const std::string& userId);

    struct Collected {
        bool daily = false;
        int32_t invites = 0;
        std::string trickAwards;
    };
    // Credits what is due of the kinds asked for onto the account (the caller stores it).
    Collected collect(Account& a, bool daily, bool invite, bool trick);

    bool recordInvites(const std::string& userId, const std::string& requestId,
                       const std::vector<std::string>& invitedIds);
    // A new account that someone invited makes an invite award due for each inviter.
    void accountJoined(const std::string& newUserId);
    // Awards the author of a published trick when its finishes reach a tier.
    void trickFinished(const std::string& authorId, int32_t finishes);

    // The level-up award due at the account's experience, "type,count,type,count", credited.
    std::optional<std::string> levelUp(Account& a);

    // The finish awards and the limit as the log-in answer's trick settings write them.
    static std::string finishAwardConfigText();

  private:
    bool addPending(const std::string& userId, const char* kind, int32_t itemType, int32_t count);
    static void credit(Account& a, int32_t itemType, int64_t count);
    LobbyDatabase& _db;
    const LobbyConfig& _config;
    const platform::Clock& _clock;
};

}  // namespace server
