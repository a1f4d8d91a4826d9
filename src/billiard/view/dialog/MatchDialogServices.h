#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/EnterGameVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TaskInfoVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/game/MultipleModeVo.h"

namespace billiard {

// What the match dialogs (start, vs-friend, game over, time and multiple mode) read of the models
// and call elsewhere. Every member may be left empty: the dialog then takes the neutral answer
// (no record, 0, not connected) and calls nothing. game() fills them from the registered models,
// the dialog openers and the facade; tests fill their own.
struct MatchDialogServices {
    enum class Edition { Pc, Ios, Android };

    struct Room {
        std::string roomType;  // six digits
        int32_t bet = 0;
    };

    // The time mode's rule values, as its start dialog writes them into the rules text.
    struct TimeModeRules {
        double pointBase = 0, addTime = 0, pointWithStar = 0, pointWithBall = 0;
        double guideSubT = 0, guideSubM = 0, sameInOverBalls = 0, sameInMAdd = 0;
        double comboMCount = 0, comboMAdd = 0, useAimAddT = 0;
    };

    // The figures of the time-mode game just finished.
    struct TimeModeResult {
        int32_t score = 0;
        int32_t passTime = 0;  // seconds
        int32_t hitCount = 0;
        int32_t inPocketBalls = 0;
        int32_t inPocketHitCount = 0;
        int32_t maxComboHit = 0;
    };

    // The multiplier of the multiple-mode game just finished, by part.
    struct MultipleParts {
        int32_t combo = 0, oneShot = 0, foul = 0;
    };

    // Edition and device
    std::function<Edition()> edition;
    std::function<bool()> isPad;  // phones of the mobile editions hide the banner under some dialogs

    // Player
    std::function<UserInfoVoPtr()> self;
    std::function<UserInfoVoPtr()> opponent;
    std::function<bool()> isLogin;
    std::function<int32_t()> selfCoins;
    std::function<int32_t()> selfHearts;
    // Logged in with a social-network account (the share buttons need one).
    std::function<bool()> isSocialUser;
    std::function<void(int32_t stake)> postLBWinCoins;
    std::function<void()> postLBTotalCoins;
    std::function<void(int32_t score)> postLBTimeScore;
    std::function<void(int32_t seconds)> postLBTimeSpend;
    std::function<void(const std::vector<SyncDatasVoPtr>& list)> addSyncDatas;

    // Match connection
    std::function<bool()> socketConnected;
    std::function<int32_t()> socketDisconnectCode;  // the last close's code
    std::function<void()> socketDisconnect;
    std::function<void()> sendExitWaitRoom;
    std::function<void(bool replay)> sendGameOverReply;
    std::function<void()> clearReconnCount;

    // Rooms and configuration
    std::function<std::optional<MultipleModeVo>(const std::string& roomType)> multipleConfig;
    std::function<std::optional<Room>()> onlineVsFriendRoom;
    // -1 when no room has that type.
    std::function<int32_t(const std::string& roomType)> minCoinByRoomType;
    std::function<std::string()> vsFriendOpenUrl;  // followed directly by a room's entry code
    // The configured feed record (shared: a sender writes its texts into it), null when none.
    std::function<std::shared_ptr<PostFeedVo>(int32_t id)> feedConfig;
    // The common store "pool_config", read as stored (the reader checks the type).
    std::function<std::optional<nlohmann::json>(const std::string& key)> getConfigFromSO;
    std::function<void(const std::string& key, const nlohmann::json& value)> setConfigToSO;

    // Time mode and the multiple mode
    std::function<std::string()> timeModeRoomType;
    std::function<TimeModeRules()> timeModeRules;
    std::function<int32_t()> timeModeHighScore;
    std::function<int32_t()> timeModeHighTime;
    std::function<TimeModeResult()> timeModeResult;
    std::function<MultipleParts()> multipleParts;
    // The entry request of the current game; none between games.
    std::function<std::optional<EnterGameVo>()> currentEnterGameVo;
    // Ends the current game (no game is current afterwards).
    std::function<void()> clearGameData;
    // A fresh time-mode game in the scene as it is, with no start dialog.
    std::function<void(const EnterGameVo& vo)> startTimeModeReplay;

    // The lobby's room answer carried by "SUCCESS_OF_ENTER_ONLINE_ROOM": its entry code and invite
    // request id, none when the body is no room answer.
    struct RoomAnswer {
        std::string entryCode;
        std::string vfRequestId;
    };
    std::function<std::optional<RoomAnswer>(const std::any& body)> readRoomAnswer;

    // Review recorder: the server id of the game just recorded, 0 until the server confirmed it.
    std::function<uint32_t()> reviewSavedId;

    // Tasks: the top notices of finished tasks (they announce "SHOW_TASK_ADD_EXPS" themselves).
    std::function<void(const TaskInfoVoPtr& normal, const TaskInfoVoPtr& daily)> showTaskInfoOnTopTips;

    // Dialogs
    std::function<void(const UserInfoVoPtr& user)> showUserDetail;
    std::function<void(const TaskInfoVoPtr& normal, const TaskInfoVoPtr& daily)> showTaskInfoAtGameOver;
    std::function<void()> showTaskListDialog;
    std::function<void()> showRankPositionDialog;
    std::function<void(const EnterGameVo& vo)> showStartGame;
    std::function<void(const std::string& entryCode, const std::string& vfRequestId)>
        showVsFriendStartGameDialog;

    // Error lines (the game's error logger).
    std::function<void(const std::string& line)> logError;

    static std::shared_ptr<const MatchDialogServices> game();

    // The neutral answers of empty members.
    bool connected() const { return socketConnected && socketConnected(); }
    UserInfoVoPtr selfRecord() const { return self ? self() : nullptr; }
    void error(const std::string& line) const;
};

using MatchDialogServicesPtr = std::shared_ptr<const MatchDialogServices>;

}  // namespace billiard
