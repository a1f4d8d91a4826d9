#pragma once

#include "platform/mvc/Command.h"

namespace platform {
class PictureDecodes;
}

namespace billiard {

// Registers the loading screen's mediator on the root that "startup" carries; from here the
// screen shows the percentages start-up reports.
class InitLoadViewCommand : public platform::mvc::SimpleCommand {
  public:
    // `pictures`: where the screen's pictures were decoded ahead (none: decoded here).
    explicit InitLoadViewCommand(platform::PictureDecodes* pictures = nullptr) : _pictures(pictures) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    platform::PictureDecodes* _pictures;
};

}  // namespace billiard
