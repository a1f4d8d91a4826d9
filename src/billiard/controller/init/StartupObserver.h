#pragma once

#include "billiard/controller/init/StartupContext.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// Watches the start-up's notifications for its trace: the loading percentages, the ready
// moment, the log-in, the update check and the first scene.
class StartupObserver : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "StartupObserver";
    explicit StartupObserver(StartupContextPtr ctx) : platform::mvc::Mediator(NAME), _ctx(std::move(ctx)) {}
    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

  private:
    StartupContextPtr _ctx;
};

}  // namespace billiard
