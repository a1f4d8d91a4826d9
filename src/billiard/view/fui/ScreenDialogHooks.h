#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class PixelImage;
class PopUpManager;
}  // namespace platform

namespace platform::mvc {
class Facade;
}

namespace billiard {

// The dialogs, the pop-up layer and the main picture live in the screen modules above the
// widgets. The main screen fills these in on the facade (installScreenDialogHooks), so no widget
// includes a dialog mediator or the stage; before that an ask does nothing.
struct ScreenDialogHooks {
    std::function<void(int type, int position)> showShopDialog;
    std::function<void()> showAwardDialog;
    std::function<void()> showRankPositionDialog;
    std::function<void()> showTaskListDialog;
    std::function<void()> showMyReviewListDialog;
    std::function<void()> showCueAngleDialog;
    std::function<void(bool ownStrokeRunning)> showCueChoiceDialog;
    std::function<void(std::any user, bool own, bool showLoginBt)> showUserDetail;
    std::function<void(std::shared_ptr<platform::PixelImage> screenshot)> showFeedbackDialog;
    std::function<bool(const std::string& name)> isDialogOpen;
    std::function<platform::PopUpManager*()> popUps;
    // The 2D main layer drawn into a w x h picture; null without a GPU stage.
    std::function<std::shared_ptr<platform::PixelImage>(int w, int h)> captureMain2D;

    static ScreenDialogHooks& of(platform::mvc::Facade& facade);
};

}  // namespace billiard
