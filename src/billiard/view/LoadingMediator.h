#pragma once

#include <memory>

#include "common/component/ProgressView.h"
#include "common/utils/TimerUtils.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// The loading screen over everything until the first scene: a picture with a forward-only
// progress bar, its percent and changing hints; it removes itself 500 ms after the first scene.
class LoadingMediator : public platform::mvc::Mediator, public std::enable_shared_from_this<LoadingMediator> {
  public:
    static constexpr const char* NAME = "LoadingMediator";
    // Where the packaged loading pictures lie (the build's picture library by default).
    static std::string pictureDir();

    explicit LoadingMediator(platform::DisplayContainer* root);
    static void updateLoadingPercent(uint32_t percent);
    // The pad clip (1024 wide) or the phone clip (320 wide) with the named parts.
    static platform::DisplayContainerPtr buildClip(bool pad);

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

  private:
    void removeScreen();
    platform::DisplayContainer* _root;
    platform::DisplayContainerPtr _clip;
    std::unique_ptr<common::ProgressView> _progress;
    platform::TextField* _tips = nullptr;
    uint32_t _percent = 0;
    std::string _failure;
    common::TimerUtils::Handle _tipsTimer;
};

}  // namespace billiard
