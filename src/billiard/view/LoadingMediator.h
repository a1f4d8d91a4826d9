#pragma once

#include <memory>

#include "common/component/ProgressView.h"
#include "common/utils/TimerUtils.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"
#include "platform/mvc/Mediator.h"

namespace platform {
class PictureDecodes;
}

namespace billiard {

// The loading screen over everything until the first scene: a picture with a forward-only
// progress bar, its percent and changing hints; it removes itself 500 ms after the first scene.
class LoadingMediator : public platform::mvc::Mediator, public std::enable_shared_from_this<LoadingMediator> {
  public:
    static constexpr const char* NAME = "LoadingMediator";
    // Where the packaged loading pictures lie (the build's picture library by default).
    static std::string pictureDir();

    // `pictures`: where its pictures were decoded ahead (none: decoded here).
    explicit LoadingMediator(platform::DisplayContainer* root, platform::PictureDecodes* pictures = nullptr);
    static void updateLoadingPercent(uint32_t percent);
    // The pad clip (1024 wide) or the phone clip (320 wide) with the named parts.
    static platform::DisplayContainerPtr buildClip(bool pad, platform::PictureDecodes* pictures = nullptr);

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void clear();
    // Start-up cannot go on: the message takes the hints' place and stays.
    void showFailure(const std::string& text);
    const std::string& failureText() const { return _failure; }

    uint32_t percent() const { return _percent; }
    common::ProgressView* progress() const { return _progress.get(); }
    const platform::DisplayContainerPtr& clip() const { return _clip; }
    bool hintsRunning() const;
    // Grows with every change of what the screen shows (bar, percent, hints, failure text).
    uint64_t changes() const { return _changes; }
    // The screen hides everything under it on a stage of w x h in `space`'s coordinates: it is
    // the topmost child of its root (but for the 3D view's place), shown at full opacity, and an
    // opaque part of it (the picture, or the bands beside it) spans the whole stage.
    bool coversStage(const platform::DisplayObject& space, float w, float h) const;

  private:
    void removeScreen();
    void blackenAround();
    platform::DisplayContainer* _root;
    platform::DisplayContainerPtr _clip;
    std::unique_ptr<common::ProgressView> _progress;
    platform::TextField* _tips = nullptr;
    uint32_t _percent = 0;
    uint64_t _changes = 0;
    std::vector<const platform::DisplayObject*> _opaqueParts;  // direct children of the clip
    std::string _failure;
    common::TimerUtils::Handle _tipsTimer;
};

}  // namespace billiard
