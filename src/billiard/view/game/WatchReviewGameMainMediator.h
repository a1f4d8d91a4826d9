#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/view/fui/scene/UiWatchReview.h"
#include "billiard/view/game/AbstractGameMainMediator.h"
#include "billiard/view/game/ReviewWatchInfo.h"

namespace billiard {

// The replay scene ("GAMEMAIN_WATCH_REVIEW"): a recorded online match, or one clip of it, played
// back stroke by stroke by the replay model. The scene shows who played, the title and the
// strokes left, marks the shooter in a whole-game replay, and offers the viewer's controls.
class WatchReviewGameMainMediator : public AbstractGameMainMediator {
  public:
    static constexpr const char* NAME = "WatchReviewGameMainMediator";
    static constexpr const char* COPY_CLICK_KEY = "WatchReviewGameMainMediator_copyBt";
    // The clips dialog opened from a running replay.
    static constexpr int CLIPS_TYPE_IN_GAME = 2;

    // What the scene reads and opens; an empty member takes the game's own.
    struct Services {
        // The replay running (the replay model's play record), or none.
        std::function<std::optional<ReviewWatchInfo>()> watched;
        // The replay model's strokes left.
        std::function<std::optional<long long>()> leftHitCount;
        // The player's own record (PlayerProxy.self).
        std::function<UserInfoVoPtr()> self;
        // The review link prefix (ServerConfigProxy).
        std::function<std::string()> reviewOpenUrl;
        std::function<void(uint32_t reviewId, int type)> showReviewClips;
        std::function<void()> showMyReviews;
        std::function<void(const UserInfoVoPtr&, bool own)> showUserDetail;
        // The exit confirmation (the message dialog with its no and yes buttons).
        std::function<void()> showExitConfirm;
        // The native-click registry (Gpu2DUtils).
        std::function<void(const std::string& key, platform::DisplayObject* target, std::function<void()>)>
            addNativeClick;
        std::function<void(const std::string& key)> removeNativeClick;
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
    void showLink(uint32_t id);
    void setCopyEnabled(bool enabled);
    std::optional<ReviewWatchInfo> watched() const;
    UserInfoVoPtr self() const;
    void fill(const UserInfoVoPtr& record, IUserInfoPanel& panel) const;

    Services _own;
    std::shared_ptr<UiWatchReview> _view;
    UserInfoVoPtr _seat1, _seat2;
    bool _pause = false;
    bool _nativeClick = false;
    std::vector<std::pair<platform::DisplayObject*, platform::DisplayObject::ListenerId>> _listeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
