#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "POST_USE_AIM_IN_OVER" (body: the trick id): queues record 507 with the aim tools the attempt
// used and starts the tally again; nothing when none was used.
class PostUseAimInTrickGameCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
