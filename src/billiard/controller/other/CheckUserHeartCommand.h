#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "HEAET_UPDATE_REMOTE_VAL": asks the lobby server for the current hearts.
class CheckUserHeartCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
