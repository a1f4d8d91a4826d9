#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/EnterGameVo.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/GameReviewMySharedVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

// What the watch and share commands reach of the review caches, the lobby server, the replay
// model, the dialogs and the configuration. An empty member does nothing (or answers none); game()
// gives the running game's.
struct ReviewCommandServices {
    enum class Edition { Pc, Ios, Android };

    // The full-review cache: a detail by review id (null when not held), and adding one.
    std::function<std::shared_ptr<GameReviewFullVo>(uint32_t id)> cachedDetail;
    std::function<void(const std::shared_ptr<GameReviewFullVo>&)> cacheDetail;
    // getRecordDetailToShow: the detail, or null for an empty, failed or timed-out answer.
    std::function<void(uint32_t id, std::function<void(std::shared_ptr<GameReviewFullVo>)> done)> fetchDetail;
    // addShareGameReview: the new share id, or none when the call failed or timed out.
    std::function<void(uint32_t sourceId, const std::string& gameDatas, const std::string& specDatas,
                       std::function<void(std::optional<uint32_t>)> done)>
        addShare;
    // Prepares the replay model for the watch request; false when it could not.
    std::function<bool(const EnterGameVo&)> initWatchGame;
    // The player's lists: the recorded entry of that id becomes shared; whether the shared list
    // holds an id; adding a shared entry.
    std::function<void(uint32_t reviewId)> markRecordShared;
    std::function<bool(uint32_t shareId)> hasShared;
    std::function<void(const std::shared_ptr<GameReviewMySharedVo>&)> addShared;
    // The wait message (the message dialog with its spinner, no buttons) and its closing.
    std::function<void()> showWait;
    std::function<void()> hideWait;
    std::function<void(const std::string& name, std::any body)> send;
    std::function<UserInfoVoPtr()> self;
    std::function<bool()> isSocialUser;
    std::function<Edition()> edition;
    std::function<std::string()> reviewOpenUrl;
    std::function<std::shared_ptr<PostFeedVo>(int32_t id)> feedConfig;
    // Seconds since the epoch, for a new shared entry's date.
    std::function<double()> now;
    std::function<void(const std::string&)> logError;

    // The game's caches, lobby calls and configuration. The wait message and the error trace are
    // left empty: the game's start-up adds its dialogs and debug log.
    static std::shared_ptr<ReviewCommandServices> game();
};

using ReviewCommandServicesPtr = std::shared_ptr<ReviewCommandServices>;

}  // namespace billiard
