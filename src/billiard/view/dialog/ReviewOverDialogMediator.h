#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/ReviewLinkControls.h"
#include "billiard/view/dialog/ReviewWatchInfo.h"
#include "billiard/view/fui/dialog/UdReviewPlayOver.h"

namespace billiard {

// The dialog over the replay scene once the last stroke has come to rest: the review's link with
// its copy button, share, replay, the clips, the whole game a clip was cut from, the player's
// reviews and the lobby. Every way of closing it leads to the lobby.
class ReviewOverDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "ReviewOverDialogMediator";
    static constexpr const char* VIEW_CLASS = "UdReviewPlayOver";
    static constexpr const char* COPY_CLICK_KEY = "ReviewOverDialogMediator_view.copyBt";
    static constexpr int CLIPS_TYPE_IN_GAME = ReviewLinkControls::CLIPS_TYPE_IN_GAME;

    // What the dialog reads and opens (the replay that ended, the player, the link prefix, the
    // clips and my-reviews openers, the native-click registry); an empty member takes the game's
    // own.
    struct Services : ReviewLinkControls::Services {
        // The PC edition; none: CC::IS_PC_VER().
        std::function<bool()> isPcVer;
    };

    // null before the first opening.
    static std::shared_ptr<ReviewOverDialogMediator> mediator();
    static std::shared_ptr<ReviewOverDialogMediator> create(Services services = {});
    // Lets DialogUtils::showReviewOver open it (once at start-up).
    static void wireDialog(Services services = {});

    void prepareShow() override;
    void setIsShowTrue() override;
    void setIsShowFalse() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    UdReviewPlayOver* overView() const { return _view.get(); }

    void onCopy();
    void onShare();
    void onReplay();
    void onToLobby();
    void onGoto();
    void onWatchOrigion();
    void onMyReviews();

  protected:
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    explicit ReviewOverDialogMediator(Services services);

    Services _svc;
    std::shared_ptr<UdReviewPlayOver> _view;
    ReviewLinkControls _links;
};

}  // namespace billiard
