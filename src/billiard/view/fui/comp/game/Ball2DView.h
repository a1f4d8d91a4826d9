#pragma once

#include <memory>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"

namespace billiard {

class Ball2DViewPool;

// A flat ball icon of the seat trays and the trick editor's counters, centred on its origin.
// Icons are pooled by ball number (render type 1) or by render type (2 plain red, 3 plain
// yellow): take them with getBall2DView and give them back with releaseBall2DView.
class Ball2DView : public platform::Sprite {
  public:
    static constexpr int NUMBERED = 1, PLAIN_RED = 2, PLAIN_YELLOW = 3;

    // A radius of 0 or less is twice the ball radius (24 pixels for radius-12 balls). The
    // picture comes from `pool` (the shared pool when null). A render type outside 1 to 3 is
    // drawn and pooled as a numbered ball and logged.
    Ball2DView(int number, int renderType = NUMBERED, double radius = -1, Ball2DViewPool* pool = nullptr);

    int number() const { return _number; }
    int renderType() const { return _renderType; }
    int radius() const { return _radius; }
    platform::Image* picture() const { return _picture.get(); }

    // The shared pool's icon of that key, made when none is free.
    static std::shared_ptr<Ball2DView> getBall2DView(int number, int renderType = NUMBERED);
    // Back into the shared pool at alpha 1; the caller takes it off the display.
    static void releaseBall2DView(const std::shared_ptr<Ball2DView>& icon);
    // Pixels across the default icon (the radius-12 ball: 24).
    static int defaultRadius();

  private:
    int _number;
    int _renderType;
    int _radius;
    std::shared_ptr<platform::Image> _picture;
};

using Ball2DViewPtr = std::shared_ptr<Ball2DView>;

}  // namespace billiard
