#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

// What the lobby server takes from the game's config.xml: the rooms it hands out, the start values
// of a new player, the local-game limit, feed, task, level and heart tables.
struct LobbyRoom {
    std::string roomType;
    int32_t bet = 0;
    int32_t minCoin = 0;
    int32_t guideLength = 0;
    int32_t targetLength = 0;
    int32_t maxPow = 0;
    int32_t maxSpin = 0;
    int32_t minExp = 0;
    int32_t winExp = 0;
    int32_t lostExp = 0;
    int32_t syncType = 0;  // local rooms
    bool multipleMode = false;
};

// One room's multiple-mode table (multipleConfig's mulitple element).
struct LobbyMultiple {
    std::array<int32_t, 7> combo{};   // runs of 2..8 pots
    std::array<int32_t, 4> onShot{};  // 2..5 pots in one shot
    int32_t foulAdd = 0;
    int32_t foulMax = 0;
};

struct LobbyTask {
    int32_t id = 0;
    int32_t targetType = 0;
    int32_t targetVal = 0;
    int32_t awardType = 0;  // 2 gold coins, 10 golden, 11 silver, 12 bronze aim tools
    int32_t awardVal = 0;
    int32_t addExp = 0;
    int32_t nextId = 0;
};

struct LobbyConfig {
    std::vector<LobbyRoom> onlineRooms;
    std::vector<LobbyRoom> localRooms;
    std::vector<LobbyRoom> trickRooms;
    std::map<std::string, LobbyMultiple> multipleTables;  // by room type
    int32_t initDiamonds = 0;
    int32_t initCoins = 0;
    int32_t initAimTools[3] = {0, 0, 0};
    int32_t mergeLimit = 5;
    int32_t localGameLimit = 24;
    std::map<int32_t, int32_t> feedDiamonds;  // feed id -> diamonds for a confirmed post
    std::vector<LobbyTask> normalTasks;
    std::vector<LobbyTask> dailyTasks;
    std::vector<int32_t> levelExp;  // experience at which each level begins
    int32_t expFinishTrick = 0;
    std::vector<std::pair<int32_t, int32_t>> maxHearts;  // (hearts, from experience), rising
    int64_t heartRecoverMs = 600000;
    int32_t invitePersonDiamonds = 0;
    // The default cue: guide and target length, aim, spin, power.
    int32_t defaultCue[5] = {3, 3, 1, 0, 0};
    // The review settings of otherConfigs' first field.
    std::string reviewSettings = "10,1,10,10,30";
    // Where config.xml lies; its sibling files are the ones clients download.
    std::filesystem::path folder;

    // Reads the file; none (with the reason) when it is missing or not XML with a config root.
    static std::optional<LobbyConfig> load(const std::filesystem::path& file, std::string* error = nullptr);
    static std::optional<LobbyConfig> parse(const std::string& xml, std::string* error = nullptr);

    const LobbyRoom* onlineRoom(const std::string& roomType) const;
    const LobbyRoom* localRoom(const std::string& roomType) const;
    const LobbyRoom* vsFriendRoom() const;
    const LobbyMultiple* multipleTable(const std::string& roomType) const;  // the online room of kind "80"
    const LobbyTask* task(bool daily, int32_t id) const;
    int32_t maxHeartFor(int32_t exp) const;
    int32_t levelFor(int32_t exp) const;  // 0 for the first level
    // The log-in answer's roomConfigs text: online, local and trick corrections and the default cue.
    std::string roomConfigsText() const;
};

}  // namespace server
