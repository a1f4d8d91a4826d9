#pragma once

#include <string>
#include <utility>

#include "platform/mvc/Notifier.h"

namespace platform::mvc {

// A model object registered under a fixed name.
class Proxy : public Notifier {
  public:
    explicit Proxy(std::string name) : _proxyName(std::move(name)) {}
    const std::string& getProxyName() const { return _proxyName; }

    virtual void onRegister() {}
    virtual void onRemove() {}

  private:
    std::string _proxyName;
};

}  // namespace platform::mvc
