#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "GET_SELF": refreshes the own record from the lobby server.
class GetSelfCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
