#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "platform/core/Timers.h"

namespace billiard {

// What the player data asks of the rest of the game: configuration values, the local values of
// the guest, and the neighbouring models (tasks, cues, tricks, reviews, the running game). The
// application wires each to its owner at start-up; an unset entry answers as an absent
// configuration value does (0, false, empty) and an unset action does nothing.
struct PlayerEnv {
    // Edition
    bool isMobile = true;
    bool isPc = false;

    // Clocks: ms since start, wall clock ms since 1970, a random number in [0, 1).
    std::function<int64_t()> msClock;
    std::function<int64_t()> wallClock;
    std::function<double()> random;
    platform::TimerService* timers = nullptr;  // the main loop's when not set

    // Logger categories
    std::function<void(const std::string&)> logInfo;
    std::function<void(const std::string&)> logError;

    // Language texts by getter name ("singlePlayerName", "computerName", "userTypeFacebook", ...)
    std::function<std::string(const std::string& name)> text;
    // "SHOW_TOP_TIPS" with a notice of this text
    std::function<void(const std::string& text)> showTopTips;

    // Configuration (ConfigProxy)
    std::function<int32_t()> heartRecoverTime;
    std::function<int32_t(int32_t exp)> maxHeartByExp;
    std::function<int32_t(int32_t exp)> userLevelByExp;
    std::function<int32_t(int32_t feedId)> feedAddDiamonds;
    std::function<int32_t()> expAddFinishTrick;
    std::function<int32_t()> mergeLimit;
    std::function<bool()> isMerge;
    // The guest's local values; the getters write their defaults on first read.
    std::function<std::string()> localUserId;
    std::function<std::string()> localUsername;
    std::function<int32_t()> localDiamonds;
    std::function<int32_t()> localHeart;
    std::function<int32_t()> localGoldenCoin;
    std::function<void(int32_t)> saveLocalDiamonds;
    std::function<void(int32_t)> saveLocalGoldenCoin;
    std::function<void(int32_t)> saveLocalHeart;
    std::function<void(const std::string&)> saveLocalUsername;
    std::function<void(const std::string&)> saveLocalUserId;
    // "2" + device type + device identity: the id a device has before it ever logged in.
    std::function<std::string()> generatedLocalUserId;

    // Aim tools (AimToolsProxy)
    std::function<std::vector<int32_t>()> getLocalAimTools;
    std::function<void(const std::vector<int32_t>&)> saveLocalAimTools;

    // Tasks (TaskProxy): the current task of each chain as (id, progress)
    std::function<std::optional<std::pair<int32_t, int32_t>>()> currNormalTask;
    std::function<std::optional<std::pair<int32_t, int32_t>>()> currDailyTask;
    // Finish tips for the tasks a server record moved past (ids of the finished tasks, -1: none)
    std::function<void(int32_t normalId, int32_t dailyId)> showTaskInfoOnTopTips;
    std::function<void(const UserInfoVo&)> setTaskInfo;
    std::function<void()> payAndStartNextNormalTask;
    std::function<void()> payAndStartNextDailyTask;

    // The running game (AbstractGameDataProxy); none outside a game
    std::function<std::optional<std::array<int32_t, 3>>()> localGameAimTools;
    std::function<std::optional<int32_t>(int32_t index)> getOperVal;
    std::function<void(int32_t index, int32_t value)> setOperVal;

    // Rooms (RoomsConfigProxy)
    std::function<int32_t(const std::string& roomType)> betByRoomType;

    // Cues (CueDatasProxy)
    std::function<void(const std::string& cueDatas)> updateCueDatas;
    std::function<std::vector<SyncDatasVoPtr>()> getCueSyncDatas;
    std::function<void(const std::vector<SyncDatasVoPtr>&)> clearCueSyncDatas;

    // Trick shots (TrickListProxy) and reviews
    std::function<void(int32_t id, int32_t trickType)> addTrickFinish;
    std::function<void(int32_t id, int32_t rate)> addFinishTrickRate;
    std::function<void(int32_t id)> addDelTrickId;
    // The new in-game trick's id and the account whose answer announced it.
    std::function<void(int32_t id, const std::string& ownerUserId)> addNewInGameTrick;
    std::function<void()> clearPrePublish;
    std::function<void()> showMyTrichshotDialog;
    std::function<void(const std::string& hash, uint32_t id)> setNewReviewId;
    std::function<void(const std::string& hash, uint32_t id)> setSavedIdByHash;

    // Other
    std::function<void(bool)> setHasOfferWall;
    std::function<void(const std::string& accountTypeName)> showMergeDialog;

    // Fills unset clocks with the running ones and the texts with the loaded language.
    void fillClocks();
};

}  // namespace billiard
