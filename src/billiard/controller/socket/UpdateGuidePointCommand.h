#pragma once

#include <memory>

#include "billiard/controller/socket/OwnAimRelay.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "update_guide_angle" (the spin point): the own spin point to the opponent.
class UpdateGuidePointCommand : public platform::mvc::SimpleCommand {
  public:
    explicit UpdateGuidePointCommand(std::shared_ptr<OwnAimRelay> relay) : _relay(std::move(relay)) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    std::shared_ptr<OwnAimRelay> _relay;
};

}  // namespace billiard
