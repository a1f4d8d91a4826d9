#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// A native extension as the game reaches it: named functions with positional arguments, and
// status events (a code such as "LOGIN_SUCCESS" and a text level) that arrive later, from the
// main loop, never inside the call that caused them; none arrives after dispose().
class ExtensionContext {
  public:
    using StatusListener = std::function<void(const std::string& code, const std::string& level)>;

    virtual ~ExtensionContext() = default;
    virtual std::string extensionId() const = 0;
    // The function's immediate result; null when it gives none or is unknown.
    virtual nlohmann::json call(const std::string& function,
                                const nlohmann::json& args = nlohmann::json::array()) = 0;
    virtual void setStatusListener(StatusListener listener) = 0;
    virtual void dispose() = 0;
};

// Makes the context of an extension id; null when the platform has no such extension.
using ExtensionContextFactory =
    std::function<std::unique_ptr<ExtensionContext>(const std::string& extensionId)>;

}  // namespace platform
