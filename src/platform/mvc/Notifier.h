#pragma once

#include <any>
#include <string>

namespace platform::mvc {

class Facade;
class MacroCommand;

// Base of everything that sends notifications. The facade sets itself in when the object is
// registered (proxies, mediators) or created (commands); before that, sends go nowhere.
class Notifier {
  public:
    virtual ~Notifier() = default;

    void sendNotification(const std::string& name, std::any body = {});
    Facade* facade() const { return _facade; }

  protected:
    friend class Facade;
    friend class MacroCommand;
    Facade* _facade = nullptr;
};

}  // namespace platform::mvc
