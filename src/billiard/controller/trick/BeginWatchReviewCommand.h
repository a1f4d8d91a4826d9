#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "START_WATCH_TRICK_REVIEW": the solution of the trick in the body at once for its author, a
// buyer and trick editors; otherwise its price is asked (or the lack of coins told).
class BeginWatchReviewCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
