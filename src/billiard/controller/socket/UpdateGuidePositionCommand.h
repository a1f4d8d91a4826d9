#pragma once

#include <memory>

#include "billiard/controller/socket/OwnAimRelay.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "UPDATE_GUIDE_BALL_POSITION" (the cue ball placed by hand): to the opponent.
class UpdateGuidePositionCommand : public platform::mvc::SimpleCommand {
  public:
    explicit UpdateGuidePositionCommand(std::shared_ptr<OwnAimRelay> relay) : _relay(std::move(relay)) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    std::shared_ptr<OwnAimRelay> _relay;
};

}  // namespace billiard
