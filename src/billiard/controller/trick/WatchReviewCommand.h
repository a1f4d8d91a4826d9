#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "TRICK_WATCH_REVIEW": the solution's shots from the record or bought from the lobby server,
// then the replay; a failed purchase returns to the lobby.
class WatchReviewCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
