#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/view/dialog/ReviewLinkControls.h"
#include "billiard/view/dialog/ReviewWatchInfo.h"
#include "billiard/view/fui/scene/UiWatchReview.h"
#include "billiard/view/game/AbstractGameMainMediator.h"

namespace billiard {

// The replay scene ("GAMEMAIN_WATCH_REVIEW"): a recorded online match, or one clip of it, played
// back stroke by stroke by the replay model. The scene shows who played, the title and the
// strokes left, marks the shooter in a whole-game replay, and offers the viewer's controls.
class WatchReviewGameMainMediator : public AbstractGameMainMediator {
  public:
    static constexpr const char* NAME = "WatchReviewGameMainMediator";
    static constexpr const char* COPY_CLICK_KEY = "WatchReviewGameMainMediator_copyBt";
    // The clips dialog opened from a running replay.
    static constexpr int CLIPS_TYPE_IN_GAME = ReviewLinkControls::CLIPS_TYPE_IN_GAME;

    // What the scene reads and opens (the replay running, the player's own record, the link
    // prefix, the clips and my-reviews openers, the native-click registry, and the members
    // below); an empty member takes the game's own.
    struct Services : ReviewLinkControls::Services {
        // The replay model's strokes left.
        std::function<std::optional<long long>()> leftHitCount;
        std::function<void(const UserInfoVoPtr&, bool own)> showUserDetail;
        // The exit confirmation (the message dialog with its no and yes buttons).
        std::function<void()> showExitConfirm;
        // Fills a panel from a record (UserInfoHelper::showUserinfoWithPhoto).
        std::function<void(const UserInfoVoPtr&, IUserInfoPanel&)> fillPanel;
    };

    WatchReviewGameMainMediator();
    WatchReviewGameMainMediator(UiWatchReview::Env viewEnv, AbstractGameMainMediator::Services base,
                                Services own);
    ~WatchReviewGameMainMediator() override;

    void ready() override;
    void clear() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    UiWatchReview& uiWatchReview() const { return *_view; }
    bool paused() const { return _pause; }
    const UserInfoVoPtr& seat1Record() const { return _seat1; }
    const UserInfoVoPtr& seat2Record() const { return _seat2; }

    // The controls, as their buttons run them.
    void onPause();
    void onReplay();
    void onGoto();
    void onWatchOrigion();
    void onShare();
    void onCopy();
    void onMyReviews();
    void onSeatTap(int seat);

  protected:
    void onExitBtClick() override;

  private:
    void startPlay();
    void initSeat1(const std::any& body);
    void initSeat2(const std::any& body);
    void showLeftShots(const std::any& body);
    std::optional<ReviewWatchInfo> watched() const { return _links.watched(); }
    UserInfoVoPtr self() const { return _links.self(); }
    void fill(const UserInfoVoPtr& record, IUserInfoPanel& panel) const;

    Services _own;
    std::shared_ptr<UiWatchReview> _view;
    UserInfoVoPtr _seat1, _seat2;
    bool _pause = false;
    ReviewLinkControls _links;
    std::vector<std::pair<platform::DisplayObject*, platform::DisplayObject::ListenerId>> _listeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
