#pragma once

// The hidden GL contexts the render tests of one program share: made on first use, kept for the
// program's life, and made current again for each suite that asks (another suite may have made
// its own current meanwhile). Without a context `reason` says why, and the tests skip.
#include <string>

#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/text/TtfTextEngine.h"

namespace testgl {

struct SharedGl {
    platform::GlContext* ctx = nullptr;
    platform::GlRenderer* renderer = nullptr;
    platform::TtfTextEngine* text = nullptr;  // screens only
    std::string reason;
};

inline const SharedGl& current(SharedGl& gl) {
    if (gl.ctx) gl.ctx->makeCurrent();
    return gl;
}

// A 1280 × 1280 multisampled context with the text engine: whole screens, as the player sees them.
inline const SharedGl& screensGl() {
    static SharedGl gl = [] {
        SharedGl g;
        platform::GlContextOptions o;
        o.width = 1280;
        o.height = 1280;
        o.visible = false;
        o.vsync = false;
        g.ctx = platform::GlContext::create(o, &g.reason).release();
        if (g.ctx) {
            g.renderer = new platform::GlRenderer();
            g.text = new platform::TtfTextEngine();
        }
        return g;
    }();
    return current(gl);
}

// A small context without multisampling: exact edges for pixel checks of the stage.
inline const SharedGl& exactGl() {
    static SharedGl gl = [] {
        SharedGl g;
        platform::GlContextOptions o;
        o.width = 64;
        o.height = 64;
        o.visible = false;
        o.multisamples = 0;
        o.vsync = false;
        g.ctx = platform::GlContext::create(o, &g.reason).release();
        if (g.ctx) g.renderer = new platform::GlRenderer();
        return g;
    }();
    return current(gl);
}

}  // namespace testgl
