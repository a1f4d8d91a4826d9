#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MainLoop.h"
#include "platform/device/LifecycleEvents.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/sdl/FramePacer.h"

union SDL_Event;

namespace platform {

class Stage;
class SdlLifecycleAdapter;

struct KeyEvent {
    bool down = true;
    uint32_t keyCode = 0;   // see KeyCodes
    uint32_t charCode = 0;  // the character for printable keys, else 0
    bool ctrl = false, shift = false, alt = false;
    bool repeat = false;
};

struct SdlPlatformOptions {
    GlContextOptions gl;
    double fps = 0;  // 0: the display's rate (60 when unknown)
};

// The game's window on SDL2 plugged into a MainLoop: the Events phase polls SDL (window and app
// events become lifecycle events; quitting stops the loop), the Input phase hands the mouse (as
// touch 0, hovering while no button is down), fingers (touches 1..n) and keys to their receivers,
// the Render phase draws through the render callback, and the Present phase swaps and keeps the
// frame rate. Under a VirtualClock nothing sleeps, so tests drive frames by hand.
class SdlPlatform {
  public:
    static std::unique_ptr<SdlPlatform> create(MainLoop& loop, const SdlPlatformOptions& options,
                                               std::string* error = nullptr);
    ~SdlPlatform();

    GlContext& context() { return *_ctx; }
    GlRenderer& renderer() { return *_renderer; }
    LifecycleEvents& lifecycle() { return _lifecycle; }
    MainLoop& loop() { return *_loop; }

    // The stage that receives touches; window pixels are scaled to its size.
    void setInputStage(Stage* stage) { _input = stage; }
    // The part of the window the stage is shown in (window pixels); none: the whole window.
    void setInputRect(float x, float y, float w, float h) {
        _inRect[0] = x, _inRect[1] = y, _inRect[2] = w, _inRect[3] = h;
    }
    using KeyListener = std::function<void(const KeyEvent&)>;
    uint64_t addKeyListener(KeyListener fn);
    void removeKeyListener(uint64_t id);
    // Typed text (UTF-8) while text input is on, for the text inputs of the controls.
    using TextListener = std::function<void(const std::string&)>;
    uint64_t addTextListener(TextListener fn);
    void removeTextListener(uint64_t id);
    void startTextInput();
    void stopTextInput();
    // Draws one frame; gets the drawable size in pixels. The back buffer is cleared to black
    // before it runs.
    void setRenderCallback(std::function<void(GlRenderer&, int pixelW, int pixelH)> fn) {
        _render = std::move(fn);
    }
    // Asked before each frame is drawn: true when it would show what the window shows already.
    // Such a frame is neither drawn nor swapped (the window keeps its picture); the callback
    // does what a drawn frame does besides drawing. A window event makes the next frame draw.
    void setSkipFrameCallback(std::function<bool(int pixelW, int pixelH)> fn) { _skip = std::move(fn); }
    // Sees every SDL event first; returning true consumes it.
    void setEventFilter(std::function<bool(const SDL_Event&)> fn) { _filter = std::move(fn); }
    // Runs after the window changed size (window pixels).
    void setResizeCallback(std::function<void(int w, int h)> fn) { _resize = std::move(fn); }

    uint64_t framesPresented() const { return _presented; }
    FramePacer& pacer() { return _pacer; }

  private:
    SdlPlatform() = default;
    void pollEvents();
    void dispatchInput();
    void renderFrame();
    void present();
    void handleInput(const SDL_Event& e);
    bool toStage(float wx, float wy, float& sx, float& sy) const;

    MainLoop* _loop = nullptr;
    std::unique_ptr<GlContext> _ctx;
    std::unique_ptr<GlRenderer> _renderer;
    LifecycleEvents _lifecycle;
    std::unique_ptr<SdlLifecycleAdapter> _adapter;
    std::vector<MainLoop::HookId> _hooks;
    std::vector<SDL_Event> _queue;
    Stage* _input = nullptr;
    float _inRect[4] = {0, 0, 0, 0};
    std::map<uint64_t, KeyListener> _keys;
    std::map<uint64_t, TextListener> _texts;
    uint64_t _nextKey = 1;
    std::map<int64_t, int> _fingers;  // SDL finger id -> touch id
    std::function<void(GlRenderer&, int, int)> _render;
    std::function<bool(int, int)> _skip;
    bool _skipped = false, _mustDraw = true;
    std::function<bool(const SDL_Event&)> _filter;
    std::function<void(int, int)> _resize;
    FramePacer _pacer;
    uint64_t _presented = 0;
    bool _mouseDown = false;
};

}  // namespace platform
