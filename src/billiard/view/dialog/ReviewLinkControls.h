#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/view/dialog/ReviewWatchInfo.h"
#include "platform/display/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace billiard {

// The review controls the replay scene and the review-over dialog both offer: the review's link
// with its copy button (on the PC edition the clipboard is written inside a native click), share,
// replay, go to the clips, watch the whole game a clip was cut from, and the player's reviews.
// The owner gives its widgets, its services, how it sends notes and where it logs.
class ReviewLinkControls {
  public:
    // The clips dialog opened from a running or ended replay.
    static constexpr int CLIPS_TYPE_IN_GAME = 2;

    // An empty member takes the game's own.
    struct Services {
        // The replay running or ended (the replay model's play record), or none.
        std::function<std::optional<ReviewWatchInfo>()> watched;
        // The player's own record (PlayerProxy.self).
        std::function<UserInfoVoPtr()> self;
        // The review link prefix (ServerConfigProxy).
        std::function<std::string()> reviewOpenUrl;
        std::function<void(uint32_t reviewId, int type)> showReviewClips;
        std::function<void()> showMyReviews;
        // The native-click registry (Gpu2DUtils).
        std::function<void(const std::string& key, platform::DisplayObject* target, std::function<void()>)>
            addNativeClick;
        std::function<void(const std::string& key)> removeNativeClick;
    };
    struct Widgets {
        platform::Label* urlLab = nullptr;
        platform::Button* copyBt = nullptr;
        platform::Button* gotoBt = nullptr;
        platform::Button* watchOrigionBt = nullptr;
    };
    using SendFn = std::function<void(const std::string& name, std::any body)>;
    using LogFn = std::function<void(const std::string& line)>;

    // `owner` starts the logged lines; `copyClickKey` names the native click.
    ReviewLinkControls(std::string owner, std::string copyClickKey, Widgets widgets, Services services,
                       SendFn send, LogFn logError);

    // A whole number carried by a note, of whichever integer or double type it was sent as.
    static std::optional<long long> integerOf(const std::any& body);

    std::optional<ReviewWatchInfo> watched() const;
    UserInfoVoPtr self() const;

    // For the replay shown: which of go-to-clips and watch-whole-game show, and the own link
    // when the review has one (else the tip, copying off).
    void refresh();
    void showLink(uint32_t id);
    // The shared review's id as the share answer sends it; anything but an id above 0 is ignored.
    void showSharedId(const std::any& body);
    void setCopyEnabled(bool enabled);

    void copy();
    void share();
    void replay();
    // Pauses the replay and opens its clips.
    void gotoClips();
    void watchOrigion();
    void myReviews();

    // The copy's native click, registered once until removed.
    void addNativeCopy(std::function<void()> copy);
    void removeNativeCopy();

  private:
    std::string _owner, _copyClickKey;
    Widgets _w;
    Services _svc;
    SendFn _send;
    LogFn _logError;
    bool _nativeClick = false;
};

}  // namespace billiard
