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

// The close button of every dialog and the quit button of the game scenes.
class ExitButton : public AbstractOptionsButton {
  public:
    ExitButton() : AbstractOptionsButton("Close") {}
};

class FeedbackButton : public AbstractOptionsButton {
  public:
    FeedbackButton() : AbstractOptionsButton("Feedback") {}
};

class HelpButton : public AbstractOptionsButton {
  public:
    HelpButton() : AbstractOptionsButton("Help") {}
};

}  // namespace billiard
