#pragma once

// What the drawing benches share: a hidden GL context of the asked size (on the offscreen video
// driver unless one is chosen) and the renderer on it, or the reason there is none.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"

namespace benchgl {

struct OffscreenGl {
    std::unique_ptr<platform::GlContext> ctx;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::string why;

    OffscreenGl(int width, int height, int multisamples = platform::GlContextOptions{}.multisamples) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::GlContextOptions o;
        o.width = width;
        o.height = height;
        o.visible = false;
        o.vsync = false;
        o.multisamples = multisamples;
        ctx = platform::GlContext::create(o, &why);
        if (ctx) renderer = std::make_unique<platform::GlRenderer>();
    }
    explicit operator bool() const { return ctx != nullptr; }
    // The benchmark's error when there is no context.
    std::string error() const { return "no GL context: " + why; }
};

}  // namespace benchgl
