#pragma once

#include <functional>
#include <set>
#include <string>

namespace billiard {

// The parts of the game that later work brings (commands, mediators) are named where start-up
// registers them; using one before it exists logs "<name> not available yet", once a run.
class NotYetAvailable {
  public:
    explicit NotYetAvailable(std::function<void(const std::string&)> log = {}) : _log(std::move(log)) {}
    // True when this call logged (the first for that name).
    bool note(const std::string& name);
    bool noted(const std::string& name) const { return _noted.count(name) > 0; }
    void setLog(std::function<void(const std::string&)> log) { _log = std::move(log); }

  private:
    std::function<void(const std::string&)> _log;
    std::set<std::string> _noted;
};

}  // namespace billiard
