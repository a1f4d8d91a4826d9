#pragma once

#include "platform/display/DisplayContainer.h"

namespace billiard {

// The aiming guide on the background layer, under the 3D balls. It lies in the background
// layer's aims container for the whole run; the table mediator takes it from there. The guide's
// strokes, rings and markers come with the cue controls; until then it draws nothing.
class AimsView : public platform::Sprite {
  public:
    AimsView();
};

}  // namespace billiard
