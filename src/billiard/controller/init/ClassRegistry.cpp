/*
 * Keeps two separate maps from qualified class names to factories, one for commands and one for
 * proxies, which the add methods fill and start-up then searches.
 */
#include "billiard/controller/init/ClassRegistry.h"

namespace billiard {

// Adding a name again replaces the earlier factory.
void ClassRegistry::addCommand(const std::string& qualifiedName, platform::mvc::CommandFactory factory) {
    _commands[qualifiedName] = std::move(factory);
}

void ClassRegistry::addProxy(const std::string& qualifiedName, ProxyFactory factory) {
    _proxies[qualifiedName] = std::move(factory);
}

// A missing name gives an empty function, so callers must test the result before calling it.
platform::mvc::CommandFactory ClassRegistry::command(const std::string& qualifiedName) const {
    auto it = _commands.find(qualifiedName);
    return it == _commands.end() ? nullptr : it->second;
}

ClassRegistry::ProxyFactory ClassRegistry::proxy(const std::string& qualifiedName) const {
    auto it = _proxies.find(qualifiedName);
    return it == _proxies.end() ? nullptr : it->second;
}

bool ClassRegistry::has(const std::string& qualifiedName) const {
    return _commands.count(qualifiedName) > 0 || _proxies.count(qualifiedName) > 0;
}

// Commands come first, then proxies, each group in name order; a name present in both maps appears
// twice.
std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : _commands) out.push_back(n);
    for (const auto& [n, f] : _proxies) out.push_back(n);
    return out;
}

}  // namespace billiard
