#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mvc/Command.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// Classes that start-up finds by their qualified names ("zdv.billiard.controller.init.InitAssetsCommand"):
// factories by name, filled by the edition's entry object, which so decides which of the
// edition-specific classes exist in this build.
class ClassRegistry {
  public:
    using ProxyFactory = std::function<std::shared_ptr<platform::mvc::Proxy>()>;

    void addCommand(const std::string& qualifiedName, platform::mvc::CommandFactory factory);
    void addProxy(const std::string& qualifiedName, ProxyFactory factory);
    // Null when the build has no such class.
    platform::mvc::CommandFactory command(const std::string& qualifiedName) const;
    ProxyFactory proxy(const std::string& qualifiedName) const;
    bool has(const std::string& qualifiedName) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, platform::mvc::CommandFactory> _commands;
    std::map<std::string, ProxyFactory> _proxies;
};

}  // namespace billiard
