#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// The web page that hosts the PC edition. The game calls its functions by name with positional
// arguments, and the page answers some at once and others later through callbacks registered
// under fixed names. Values are what a page script passes: null, booleans, numbers, texts,
// lists and objects.
class HostPage {
  public:
    using Callback = std::function<void(const nlohmann::json& args)>;

    virtual ~HostPage() = default;
    // Calls the page function; args is a list (or null for none). The page's immediate answer,
    // null when it gives none.
    virtual nlohmann::json call(const std::string& function, const nlohmann::json& args = nullptr) = 0;
    // Registers fn as the page callback under name, replacing an earlier one.
    virtual void addCallback(const std::string& name, Callback fn) = 0;
};

}  // namespace platform
