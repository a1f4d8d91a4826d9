#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// Registers the loading screen's mediator on the root that "startup" carries; from here the
// screen shows the percentages start-up reports.
class InitLoadViewCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
