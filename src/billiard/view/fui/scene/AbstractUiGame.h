#pragma once

#include "platform/display/DisplayContainer.h"

namespace billiard {

// Base of the game-scene views.
class AbstractUiGame : public platform::Sprite {
  public:
    // Places a container over the table: its contents are drawn in screen pixels, one table unit
    // being ScreenUtils::tableScale pixels, with the table origin at the container's origin and
    // table y up the screen (on phones the table is also turned a quarter turn, its long side
    // up the portrait screen). The background layer and every game scene place their game
    // containers with it, so the table picture, the aiming guide, the 3D balls and the touch
    // layer share one table coordinate system.
    static void setGameCont(platform::DisplayObject& container);
};

}  // namespace billiard
