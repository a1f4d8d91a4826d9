#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "TRICK_START_PLAY": a new attempt of the trick in the body (its layout in ballStr, or none to
// play what lies on the table) in the trick play scene, or in the trick scene already shown.
class StartTrickshotCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
