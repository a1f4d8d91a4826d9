#pragma once

#include <vector>

#include "platform/draw/GlowFilter.h"
#include "platform/draw/Graphics.h"

namespace platform {

// A vector drawing with the filters it is drawn through.
struct Shape {
    Graphics graphics;
    std::vector<GlowFilter> filters;
};

}  // namespace platform
