#pragma once

#include <string>
#include <utility>
#include <vector>

#include "billiard/controller/init/StartupContext.h"
#include "platform/mvc/Command.h"

namespace billiard {

// Registers the 56 notification commands in their fixed order. A command whose class later work
// brings stands in as a command that says so once a run.
class InitCommandCommand : public platform::mvc::SimpleCommand {
  public:
    explicit InitCommandCommand(StartupContextPtr ctx) : _ctx(std::move(ctx)) {}
    void execute(const platform::mvc::Notification& note) override;
    // (notification value, command class) in registration order.
    static const std::vector<std::pair<std::string, std::string>>& pairs();

  private:
    StartupContextPtr _ctx;
};

}  // namespace billiard
