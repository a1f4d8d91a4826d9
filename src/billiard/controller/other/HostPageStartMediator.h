#pragma once

#include "platform/mvc/Mediator.h"

namespace billiard {

// The PC edition asks its page for the log-in state once the first log-in attempt has ended, so
// the page's Facebook log-in follows the device log-in instead of racing it. Removes itself.
class HostPageStartMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "HostPageStartMediator";
    HostPageStartMediator() : Mediator(NAME) {}
    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
