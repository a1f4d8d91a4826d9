#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

struct Point2D {
    float x = 0;
    float y = 0;
};

struct Rect2D {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    // Both edges count, so a touch on the right or bottom border is inside.
    bool contains(float px, float py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    Rect2D united(const Rect2D& o) const {
        float l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
};

}  // namespace platform
