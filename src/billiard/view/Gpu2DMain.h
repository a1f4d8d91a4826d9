#pragma once

#include "platform/display/DisplayContainer.h"

namespace billiard {

// Root of the main 2D display list; its only children are the main mediator's eight layers.
class Gpu2DMain : public platform::Sprite {
  public:
    void init() {}
};

}  // namespace billiard
