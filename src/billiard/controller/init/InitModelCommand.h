#pragma once

#include <string>
#include <vector>

#include "billiard/controller/init/StartupContext.h"
#include "platform/mvc/Command.h"

namespace billiard {

// Creates and registers the 26 model proxies in their fixed order (the store first, the time
// mode's settings before its game model), hands the ball and table geometry to the ball
// registry, and connects the models to each other and to the services the match flow asks.
class InitModelCommand : public platform::mvc::SimpleCommand {
  public:
    explicit InitModelCommand(StartupContextPtr ctx) : _ctx(std::move(ctx)) {}
    void execute(const platform::mvc::Notification& note) override;
    // The registered names, in registration order.
    static const std::vector<std::string>& proxyOrder();

  private:
    StartupContextPtr _ctx;
};

}  // namespace billiard
