#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

// One owned cue of an account.
struct OwnedCue {
    std::string cueId;
    int32_t charges = 0;
    bool autoFixOff = false;
};

// A player as the lobby server keeps it: the row of the users table and the owned cues.
struct Account {
    std::string userId;
    std::string username;
    int32_t userSource = 2;
    int32_t coin = 0;
    int32_t diamond = 0;
    int32_t aimTools[3] = {0, 0, 0};  // golden, silver, bronze
    int32_t exp = 0;
    int32_t heart = 0;
    std::optional<int64_t> recoverHeartAt;  // ms; none while the hearts are full
    int32_t normalTaskId = 1;
    int32_t normalTaskVal = 0;
    int32_t dailyTaskId = 1;
    int32_t dailyTaskVal = 0;
    int64_t dailyTaskDay = 0;  // whole days since 1970 of the daily task state
    std::string cueId = "cue0";
    std::optional<int64_t> collectDailyAt;
    std::string imgUrl;
    int32_t chatVer = 1;
    // The unfinished online match: address, port and name, all three or none.
    std::optional<std::string> matchDest, matchEp, matchName;
    int32_t levelAwarded = 0;
    int64_t createdAt = 0;
    std::vector<OwnedCue> cues;

    bool isGuest() const { return userSource == 2; }
    OwnedCue* cue(const std::string& id);
    // The inventory text of the player record: one "1,id,charges[,1]" entry per owned cue and a
    // "6,id" entry for the selected one.
    std::string cueDatasText() const;
    // Adds to a currency without passing the 32-bit range; coins and counts never go below 0.
    static int32_t add(int32_t value, int64_t delta);
};

}  // namespace server
