#pragma once

#include <nlohmann/json.hpp>

#include "platform/ui/Button.h"

namespace billiard {

// The quick-chat button of the match scene: its own skins, no theme style. The short-key
// property object places and scales it.
class ChatButton : public platform::Button {
  public:
    explicit ChatButton(const nlohmann::json* properties = nullptr);
    std::string controlClass() const override { return "ChatButton"; }
};

}  // namespace billiard
