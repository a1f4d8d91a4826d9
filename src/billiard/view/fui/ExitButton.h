#pragma once

#include "billiard/view/fui/AbstractOptionsButton.h"

namespace billiard {

// The close button of every dialog and the quit button of the game scenes.
class ExitButton : public AbstractOptionsButton {
  public:
    ExitButton() : AbstractOptionsButton("Close") {}
};

}  // namespace billiard
