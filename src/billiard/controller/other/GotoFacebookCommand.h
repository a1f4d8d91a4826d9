#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "GOTO_FACEBOOK" (PC edition): asks the host page to take the player to the social network,
// then takes itself off; the next request registers it again (PcPayCommands::ensure).
class GotoFacebookCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
