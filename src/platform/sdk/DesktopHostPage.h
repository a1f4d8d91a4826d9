#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/sdk/HostPage.h"

namespace platform {

// The desktop has no host page: every call is written as one log line and answered with
// nothing; callbacks are kept but the page never calls them.
class DesktopHostPage final : public HostPage {
  public:
    using LogSink = std::function<void(const std::string& line)>;
    // Longer argument texts are cut in the log line.
    static constexpr size_t MAX_LOGGED_ARGS = 200;

    // No sink: lines go to standard error.
    explicit DesktopHostPage(LogSink sink = nullptr);

    nlohmann::json call(const std::string& function, const nlohmann::json& args = nullptr) override;
    void addCallback(const std::string& name, Callback fn) override;
    bool hasCallback(const std::string& name) const { return _callbacks.count(name) > 0; }

  private:
    void log(const std::string& line) const;
    LogSink _sink;
    std::map<std::string, Callback> _callbacks;
};

}  // namespace platform
