#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/BuddyVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/display/DisplayContainer.h"

namespace billiard {

class RankDatasProxy;

// What the leaderboard and rate dialogs use of the models and the other dialogs; game() reaches
// the registered ones, tests give their own.
struct RankDialogServices {
    std::function<RankDatasProxy*()> model;
    std::function<UserInfoVoPtr()> self;
    // The stored friend list; none before one was stored.
    std::function<std::optional<std::vector<BuddyVo>>()> buddys;
    // Asks the social network for the friend list (it arrives later, unannounced).
    std::function<void()> syncBuddys;
    std::function<bool()> supportLogin;
    std::function<void(const std::string&)> showTopTips;
    std::function<void(UserInfoVoPtr user, bool own)> showUserDetail;
    std::function<void(int32_t rankType)> showRankOneDialog;
    // A copy of the configured feed record, or null.
    std::function<std::shared_ptr<PostFeedVo>(int32_t id)> feedConfig;
    std::function<void(std::shared_ptr<PostFeedVo>)> shareFeed;  // "START_SHARE_TXT"
    std::function<void()> inviteFriends;                         // "START_INVITE_FRIEND"
    // The picture of a row: empties the container and shows the user's picture in it.
    std::function<void(const std::string& userId, const std::string& imgUrl, platform::DisplayContainer&)>
        showUserImg;

    // ---- the rate prompt
    std::function<int32_t()> getRateTimes;
    std::function<void()> naverRate;
    std::function<std::optional<std::string>()> rateUrl;
    std::function<void(const std::string&)> openUrl;                         // "OPEN_TO_LOCATION"
    std::function<void(const std::string& label, int32_t value)> trackRate;  // "TRACKER_ACTION"
    std::function<void(const std::string&)> logError;

    static std::shared_ptr<RankDialogServices> game();
};

using RankDialogServicesPtr = std::shared_ptr<RankDialogServices>;

}  // namespace billiard
