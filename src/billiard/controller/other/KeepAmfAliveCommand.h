#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "START_SHOW_OPPO_COUNT_DOWN" (also KEEP_AMF_ALIVE): a cheap lobby call, so that a lost or
// duplicate lobby session shows up while the player spends minutes on the match connection and
// whenever the app comes back to the foreground. Its answer is not read; a failure is logged.
class KeepAmfAliveCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
