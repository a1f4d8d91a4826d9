#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "GIVE_UP_TRICK_GAME": the aim tools of the attempt are reported, then the attempt is left.
class GiveUpTrickGameCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
