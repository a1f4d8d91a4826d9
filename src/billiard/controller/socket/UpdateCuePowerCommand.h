#pragma once

#include <memory>

#include "billiard/controller/socket/OwnAimRelay.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "UPDATE_CUE_POWER_AND_VIEW" (int power): the own cue drawn back, to the opponent.
class UpdateCuePowerCommand : public platform::mvc::SimpleCommand {
  public:
    explicit UpdateCuePowerCommand(std::shared_ptr<OwnAimRelay> relay) : _relay(std::move(relay)) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    std::shared_ptr<OwnAimRelay> _relay;
};

}  // namespace billiard
