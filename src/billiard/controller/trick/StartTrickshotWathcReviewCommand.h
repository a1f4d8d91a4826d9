#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "TRICK_START_WATCH_REVIEW": the replay of the record's solution on the trick play scene (or in
// the trick scene already shown), with the replay cue.
class StartTrickshotWathcReviewCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
