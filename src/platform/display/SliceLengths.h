#pragma once

#include <algorithm>

namespace platform {

// Drawn lengths of a sliced picture's three parts along one side of `size`: the ends keep their
// lengths `a` and `c` and the middle stretches; when the ends alone do not fit, they shrink
// together and the middle vanishes.
inline void sliceLengths(float size, float a, float c, float out[3]) {
    if (size >= a + c) {
        out[0] = a;
        out[1] = size - a - c;
        out[2] = c;
    } else {
        float k = (a + c) > 0 ? std::max(size, 0.f) / (a + c) : 0;
        out[0] = a * k;
        out[1] = 0;
        out[2] = c * k;
    }
}

}  // namespace platform
