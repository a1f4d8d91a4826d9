#pragma once

#include <memory>

#include "billiard/controller/socket/OwnAimRelay.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "UPDATE_CUE_VELOCITY_WITH_POSITION" (the aim target): the own aim direction to the opponent.
class UpdateCueVelocityCommand : public platform::mvc::SimpleCommand {
  public:
    explicit UpdateCueVelocityCommand(std::shared_ptr<OwnAimRelay> relay) : _relay(std::move(relay)) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    std::shared_ptr<OwnAimRelay> _relay;
};

}  // namespace billiard
