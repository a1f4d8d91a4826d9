#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

struct GlContextOptions {
    std::string title = "Orvanta";
    int width = 1280;
    int height = 720;
    bool visible = true;  // hidden windows serve offscreen rendering and tests
    bool resizable = false;
    int multisamples = 4;  // asked for; dropped when the driver refuses
    bool vsync = true;
};

// The one OpenGL ES 3.0 context of the game, on an SDL window (or the offscreen driver's
// surface when SDL_VIDEODRIVER=offscreen). No depth or stencil buffer: drawing order decides.
class GlContext {
  public:
    // Initialises SDL video when needed. nullptr and a reason in *error when no context can be had.
    static std::unique_ptr<GlContext> create(const GlContextOptions& options, std::string* error = nullptr);
    ~GlContext();

    SDL_Window* window() const { return _window; }
    void makeCurrent();
    void swap();
    // Size of the drawable in pixels (may exceed the window size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    int windowWidth() const;
    int windowHeight() const;
    int samples() const { return _samples; }
    bool vsync() const { return _vsync; }
    // GL_RENDERER / GL_VERSION strings.
    const std::string& renderer() const { return _renderer; }
    const std::string& version() const { return _version; }
    // Mesa's llvmpipe and other CPU rasterisers.
    bool isSoftware() const;
    const std::string& videoDriver() const { return _videoDriver; }

  private:
    GlContext() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _samples = 0;
    bool _vsync = false;
    bool _ownsVideo = false;
    std::string _renderer, _version, _videoDriver;
};

}  // namespace platform
