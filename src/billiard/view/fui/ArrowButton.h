#pragma once

#include <string>

#include "platform/ui/Button.h"

namespace billiard {

// An arrow push button; "up" and "down" are the right and left arrows turned a quarter turn
// against the clock. No theme style.
class ArrowButton : public platform::Button {
  public:
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* UP = "up";
    static constexpr const char* DOWN = "down";
    explicit ArrowButton(const std::string& direct);
    std::string controlClass() const override { return "ArrowButton"; }
    const std::string& direct() const { return _direct; }

  private:
    std::string _direct;
};

}  // namespace billiard
