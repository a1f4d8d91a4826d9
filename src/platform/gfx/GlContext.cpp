/*
 * Opens an SDL window with an OpenGL ES 3.0 context and records what the driver really gave.
 * create starts SDL video if it is not running, tries window and context with the requested
 * multisampling and then without, and reads back samples and driver names once the context is
 * current. When create fails, the destructor releases the half-built object, so each step records
 * what it owns as soon as it has it.
 */
#include "platform/gfx/GlContext.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/AsciiText.h"

namespace platform {

namespace {
// glGetString can return null, for instance without a current context, and std::string must not be
// built from that.
std::string glString(GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? reinterpret_cast<const char*>(s) : "";
}
}  // namespace

std::unique_ptr<GlContext> GlContext::create(const GlContextOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<GlContext> {
        if (error) *error = why;
        return nullptr;
    };
    std::unique_ptr<GlContext> ctx(new GlContext);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return fail(std::string("no video device (") + SDL_GetError() +
                        "); run on a desktop, or set SDL_VIDEODRIVER=offscreen to render without a display");
        }
        // Set only if this object started video, so the destructor leaves a subsystem started
        // elsewhere running.
        ctx->_ownsVideo = true;
    }
    const char* drv = SDL_GetCurrentVideoDriver();
    ctx->_videoDriver = drv ? drv : "";

    Uint32 flags =
        SDL_WINDOW_OPENGL | (o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Try with multisampling first, then without: some drivers offer no multisampled surfaces.
    for (int samples : {o.multisamples, 0}) {
        if (samples < 0) continue;
        // SDL keeps these attributes globally and applies them at window creation, so each attempt
        // starts from defaults.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        ctx->_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        o.width, o.height, flags);
        if (!ctx->_window) continue;
        ctx->_context = SDL_GL_CreateContext(ctx->_window);
        if (ctx->_context) break;
        // The window was made for this attempt's pixel format, so the next attempt needs a new
        // one.
        SDL_DestroyWindow(ctx->_window);
        ctx->_window = nullptr;
    }
    if (!ctx->_window || !ctx->_context) {
        std::string why = std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        return fail(why);
    }
    SDL_GL_MakeCurrent(ctx->_window, ctx->_context);
    // True only when vsync was asked for and SDL accepted an interval of 1.
    ctx->_vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    GLint samples = 0;
    // The granted count, which may differ from the one requested.
    glGetIntegerv(GL_SAMPLES, &samples);
    ctx->_samples = samples;
    ctx->_renderer = glString(GL_RENDERER);
    ctx->_version = glString(GL_VERSION);
    return ctx;
}

// Release runs in reverse order of creation: context, window, then video.
GlContext::~GlContext() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}
void GlContext::swap() {
    SDL_GL_SwapWindow(_window);
}

int GlContext::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int GlContext::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

int GlContext::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w;
}

int GlContext::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return h;
}

// The needles are lower case to match the lowered name; "software" counts only at the start.
bool GlContext::isSoftware() const {
    const std::string r = platform::asciiLower(_renderer);
    return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
           r.rfind("software", 0) == 0 || r.find("swiftshader") != std::string::npos;
}

}  // namespace platform
