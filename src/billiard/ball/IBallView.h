#pragma once

#include "common/math/SimpleMatrix3D.h"

namespace billiard {

// What draws one ball. The ball model only calls these and runs the same without a view.
class IBallView {
  public:
    virtual ~IBallView() = default;
    // Places the view at table position (x, y) and adds a turn of `angle` degrees about `axis`.
    virtual void updateBallView(double x, double y, const common::Vector3D& axis, double angle) = 0;
    virtual void resetBall() = 0;
    // 1: normal blending, opaque; any other value: screen blending at that opacity.
    virtual void setBallAlpha(double val) = 0;
    // Shows or hides the whole view (shadow, sphere and highlight).
    virtual void setVisible(bool val) { (void)val; }
};

}  // namespace billiard
