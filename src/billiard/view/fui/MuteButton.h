#pragma once

#include "platform/ui/ToggleButton.h"

namespace billiard {

// A toggle with the mute skins; its owner keeps the selection in step with the setting.
class MuteButton : public platform::ToggleButton {
  public:
    MuteButton();
    std::string controlClass() const override { return "MuteButton"; }
};

}  // namespace billiard
