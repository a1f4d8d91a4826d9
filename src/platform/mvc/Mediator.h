#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/mvc/Notification.h"
#include "platform/mvc/Notifier.h"

namespace platform::mvc {

// A view controller registered under a name. Its interests are read once, at registration, so
// a mediator hears only the names it listed then.
class Mediator : public Notifier {
  public:
    explicit Mediator(std::string name) : _mediatorName(std::move(name)) {}
    const std::string& getMediatorName() const { return _mediatorName; }

    virtual std::vector<std::string> listNotificationInterests() const { return {}; }
    virtual void handleNotification(const Notification& note) { (void)note; }
    virtual void onRegister() {}
    virtual void onRemove() {}

  private:
    std::string _mediatorName;
};

}  // namespace platform::mvc
