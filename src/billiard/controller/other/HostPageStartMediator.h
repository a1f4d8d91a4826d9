#pragma once

#include <functional>

#include "platform/mvc/Mediator.h"

namespace billiard {

// The PC edition turns to its page once the first log-in attempt has ended, so the page's
// Facebook log-in follows the device log-in instead of racing it: a moment later (after that
// log-in's own steps, which unregister the page's log-in command) it runs `start`, which installs
// that command and asks the page for its log-in state. Removes itself.
class HostPageStartMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "HostPageStartMediator";
    explicit HostPageStartMediator(std::function<void()> start) : Mediator(NAME), _start(std::move(start)) {}
    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

  private:
    std::function<void()> _start;
};

}  // namespace billiard
