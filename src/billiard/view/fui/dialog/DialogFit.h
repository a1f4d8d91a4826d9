#pragma once

#include "platform/display/DisplayObject.h"

namespace billiard {

// Dialogs are designed for the reference screens; on a narrower or shorter screen a dialog is
// scaled down as a whole so that it stays inside the screen with a small margin.
class DialogFit {
  public:
    static constexpr float MARGIN = 8;
    // Sets the view's scale (1 when it fits); sizes in design units times the 2D factor.
    static void toScreen(platform::DisplayObject& view, float designWidth, float designHeight, float factor);
};

}  // namespace billiard
