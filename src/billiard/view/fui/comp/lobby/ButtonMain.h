#pragma once

#include <string>

#include "platform/ui/Button.h"

namespace billiard {

// A main button of the lobby: an image button outside the theme, its icon centred on the pad or
// phone skin.
class ButtonMain : public platform::Button {
  public:
    ButtonMain(const std::string& iconTexture, bool isPhone);
    std::string controlClass() const override { return "ButtonMain"; }
    const std::string& iconTexture() const { return _icon; }

  private:
    std::string _icon;
};

}  // namespace billiard
