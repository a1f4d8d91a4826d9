#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "TRICK_QUIT_PLAY": back to the lobby, and to the trick list the trick was opened from.
class QuitTrickshotPlayCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
