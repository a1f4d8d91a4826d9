#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "GET_OFFERWALL_AWARD": collects the mobile wall's diamonds from the lobby server and tells the
// player.
class GetOfferWallAwardCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
