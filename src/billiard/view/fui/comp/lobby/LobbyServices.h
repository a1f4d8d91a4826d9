#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "billiard/model/data/client/RoomVo.h"

namespace platform {
struct PixelImage;
}

namespace billiard {

// What the lobby's view and widgets read of the models and open elsewhere. Every member may be
// left empty: the view then shows the neutral value (0, nothing opened). game() fills them from
// the registered models, the dialog openers and the facade.
struct LobbyServices {
    struct Record {
        int32_t win = 0;
        int32_t lost = 0;
    };

    // Rooms
    std::function<int32_t(int32_t exp)> levelByExp;
    std::function<int32_t()> expAddFinishTrick;
    std::function<Record(const std::string& roomType)> localRoomRecord;
    std::function<int32_t()> timeModeHighScore;
    // A tap on a room tile ("ENTER_AT_ROOMINFO_CLICK" with the tile's RoomVoPtr).
    std::function<void(const RoomVoPtr& room)> enterRoom;

    // Player and daily award
    std::function<int32_t()> selfCoins;
    std::function<int32_t()> dailyAwardShowMinCoin;
    std::function<int64_t()> nowMs;  // the clock daily-award records are stamped with

    // Dialogs
    std::function<void(int itemType, int position)> showShopDialog;
    std::function<void()> showAwardDialog;
    std::function<void()> showRankPositionDialog;
    std::function<void()> showTaskListDialog;
    std::function<void()> showMyReviewListDialog;
    std::function<void()> showOwnDetail;  // the own detail dialog, log-in button on the mobile editions
    std::function<void(std::shared_ptr<platform::PixelImage> screenshot)> showFeedbackDialog;
    // The main 2D layer drawn into a picture of that size; null when it cannot be drawn.
    std::function<std::shared_ptr<platform::PixelImage>(int width, int height)> captureMain2D;
    std::function<bool()> isSupportBuyDiamonds;

    // Offer walls. Each answers false when the wall cannot be shown, which ends the earn
    // button's wait at once.
    std::function<bool()> isPcVer;
    std::function<bool(const std::string& placement)> showOfferWall;  // mobile editions
    std::function<bool()> showWebOfferWall;                           // PC: "TRIALPAY_WALL_SHOW"
    // A wall that never reports back ends the wait after this long.
    int64_t offerWallWaitMs = 30000;

    // Settings
    std::function<bool()> mute;
    std::function<void()> changeMute;

    static std::shared_ptr<const LobbyServices> game();
};

using LobbyServicesPtr = std::shared_ptr<const LobbyServices>;

}  // namespace billiard
