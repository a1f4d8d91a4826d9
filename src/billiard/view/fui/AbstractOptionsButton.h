#pragma once

#include <string>

#include "platform/ui/Button.h"

namespace billiard {

// An image button with skins of its own ("bt" + name + "Normal0000" / "Down0000"); it takes no
// theme style and has no label.
class AbstractOptionsButton : public platform::Button {
  public:
    explicit AbstractOptionsButton(const std::string& name);
    std::string controlClass() const override { return "OptionsButton"; }
};

}  // namespace billiard
