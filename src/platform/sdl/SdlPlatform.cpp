/*
 * Connects an SDL window to the main loop through four hooks. Polling handles window and lifecycle
 * events at once and queues the others; the Input hook then turns the queue into touches, key
 * events and text. The Render hook draws or skips the frame, and the Present hook reads that
 * decision to choose between swapping and sleeping. These hooks share the queue and the draw
 * flags, so they rely on the phases running in that order.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cstring>

#include "platform/display/Stage.h"
#include "platform/sdl/KeyCodes.h"
#include "platform/sdl/SdlDevice.h"

namespace platform {

// Returns null if the context or the renderer fails; the partly built object is then destroyed
// with no hooks registered. The hooks capture the object's raw address, which stays the same when
// the unique_ptr is returned. The loop must outlive the platform, since the destructor removes the
// hooks from it.
std::unique_ptr<SdlPlatform> SdlPlatform::create(MainLoop& loop, const SdlPlatformOptions& options,
                                                 std::string* error) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform);
    p->_loop = &loop;
    p->_ctx = GlContext::create(options.gl, error);
    if (!p->_ctx) return nullptr;
    p->_renderer = std::make_unique<GlRenderer>();
    if (!p->_renderer->ok()) {
        if (error) *error = "the GL shaders did not compile on " + p->_ctx->renderer();
        return nullptr;
    }
    double fps = options.fps;
    // No rate was asked for: take the display's, or 60 when it cannot be read or is reported as 0.
    if (fps <= 0) {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(p->_ctx->window());
        fps = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
                  ? mode.refresh_rate
                  : 60;
    }
    p->_pacer.setFps(fps);
    p->_adapter = std::make_unique<SdlLifecycleAdapter>(p->_lifecycle);
    SdlPlatform* self = p.get();
    p->_hooks.push_back(loop.addHook(FramePhase::Events, [self] { self->pollEvents(); }));
    p->_hooks.push_back(loop.addHook(FramePhase::Input, [self] { self->dispatchInput(); }));
    p->_hooks.push_back(loop.addHook(FramePhase::Render, [self] { self->renderFrame(); }));
    p->_hooks.push_back(loop.addHook(FramePhase::Present, [self] { self->present(); }));
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (_loop) {
        for (auto id : _hooks) _loop->removeHook(id);
    }
    _renderer.reset();  // its GL objects go while the context still exists
    _ctx.reset();
}

uint64_t SdlPlatform::addKeyListener(KeyListener fn) {
    uint64_t id = _nextKey++;
    _keys[id] = std::move(fn);
    return id;
}

void SdlPlatform::removeKeyListener(uint64_t id) {
    _keys.erase(id);
}

uint64_t SdlPlatform::addTextListener(TextListener fn) {
    uint64_t id = _nextKey++;
    _texts[id] = std::move(fn);
    return id;
}

void SdlPlatform::removeTextListener(uint64_t id) {
    _texts.erase(id);
}
void SdlPlatform::startTextInput() {
    SDL_StartTextInput();
}
void SdlPlatform::stopTextInput() {
    SDL_StopTextInput();
}

void SdlPlatform::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) _mustDraw = true;  // exposed, resized, shown: the picture may be gone
        // An event the filter consumes goes no further: no resize callback, no lifecycle event and
        // no quit. The redraw mark above is set regardless.
        if (_filter && _filter(e)) continue;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && _resize) {
            _resize(e.window.data1, e.window.data2);
        }
        if (_adapter->handle(e)) {
            if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) _loop->quit();
            // Touches in progress end when the app leaves the foreground.
            if (!_adapter->active() && _input) _input->cancelTouches(_loop->nowMs());
            continue;
        }
        _queue.push_back(e);
    }
}

// Converts window pixels to stage units, using the input rectangle if it has a positive size and
// the whole window otherwise. With a rectangle at x 100, width 800, and a stage 400 wide, window x
// 500 gives (500 - 100) * 400 / 800 = 200. Points outside the rectangle are not clamped. False
// means there is no stage, and the outputs are then untouched.
bool SdlPlatform::toStage(float wx, float wy, float& sx, float& sy) const {
    if (!_input) return false;
    if (_inRect[2] > 0 && _inRect[3] > 0) {
        sx = (wx - _inRect[0]) * _input->stageWidth() / _inRect[2];
        sy = (wy - _inRect[1]) * _input->stageHeight() / _inRect[3];
        return true;
    }
    int ww = _ctx->windowWidth(), wh = _ctx->windowHeight();
    sx = ww > 0 ? wx * _input->stageWidth() / static_cast<float>(ww) : wx;
    sy = wh > 0 ? wy * _input->stageHeight() / static_cast<float>(wh) : wy;
    return true;
}

void SdlPlatform::dispatchInput() {
    // Taken out first so that the loop walks a list that cannot grow under it.
    auto queue = std::move(_queue);
    _queue.clear();
    for (const SDL_Event& e : queue) handleInput(e);
}

void SdlPlatform::handleInput(const SDL_Event& e) {
    const int64_t now = _loop->nowMs();
    float sx = 0, sy = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can synthesise mouse events from touches; those are dropped because the finger
            // events already report the same touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y), sx, sy)) {
                _mouseDown = true;
                _input->touchBegan(0, sx, sy, now);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A release counts only if its press was delivered as touch 0; the flag is cleared
            // either way.
            if (_mouseDown &&
                toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y), sx, sy)) {
                _input->touchEnded(0, sx, sy, now);
            }
            _mouseDown = false;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (toStage(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), sx, sy)) {
                if (_mouseDown) {
                    _input->touchMoved(0, sx, sy, now);
                } else {
                    _input->hover(sx, sy, now);
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches that SDL makes from the mouse are dropped too. With the stage checked here,
            // the result of toStage needs no check below.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !_input) break;
            int ww = _ctx->windowWidth(), wh = _ctx->windowHeight();
            // SDL gives finger positions as fractions of the window, so 0.5 in a window 800 wide
            // becomes pixel 400 before scaling.
            toStage(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), sx, sy);
            int64_t fid = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // A second down of a finger we still track (its up got lost) ends the old touch.
                if (auto old = _fingers.find(fid); old != _fingers.end()) {
                    _input->touchEnded(old->second, sx, sy, now);
                    _fingers.erase(old);
                }
                // Takes the lowest touch id from 1 up that no tracked finger holds; with 1 and 3
                // in use the new finger gets 2. Id 0 belongs to the mouse.
                int id = 1;
                for (;; ++id) {
                    bool used = false;
                    for (auto& [f, t] : _fingers) used = used || t == id;
                    if (!used) break;
                }
                _fingers[fid] = id;
                _input->touchBegan(id, sx, sy, now);
            } else {
                auto it = _fingers.find(fid);
                if (it == _fingers.end()) break;
                if (e.type == SDL_FINGERMOTION) {
                    _input->touchMoved(it->second, sx, sy, now);
                } else {
                    _input->touchEnded(it->second, sx, sy, now);
                    _fingers.erase(it);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyEvent k;
            k.down = e.type == SDL_KEYDOWN;
            k.keyCode = KeyCodes::fromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            k.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            k.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            k.repeat = e.key.repeat != 0;
            // For printable ASCII, SDL's key code is the character itself; Shift turns 'a' (97)
            // into 'A' (65).
            if (e.key.keysym.sym >= 32 && e.key.keysym.sym < 127) {
                k.charCode = static_cast<uint32_t>(e.key.keysym.sym);
                if (k.shift && k.charCode >= 'a' && k.charCode <= 'z') k.charCode -= 32;
            }
            // A listener may add or remove listeners: one removed meanwhile is not called (its
            // owner may be gone), one added hears the next key.
            auto listeners = _keys;
            for (auto& [id, fn] : listeners) {
                if (fn && _keys.count(id)) fn(k);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            std::string text(e.text.text, strnlen(e.text.text, sizeof e.text.text));
            auto listeners = _texts;
            for (auto& [id, fn] : listeners) {
                if (fn && _texts.count(id)) fn(text);
            }
            break;
        }
        default:
            break;
    }
}

void SdlPlatform::renderFrame() {
    int w = _ctx->drawableWidth(), h = _ctx->drawableHeight();
    // The skip callback is not even asked while a redraw is due, so it cannot hold back a frame
    // the window needs.
    _skipped = !_mustDraw && _skip && _skip(w, h);
    if (_skipped) return;
    _mustDraw = false;
    _renderer->begin(w, h, static_cast<float>(w), static_cast<float>(h));
    _renderer->clear(0x000000);
    if (_render) _render(*_renderer, w, h);
    _renderer->flush();
}

void SdlPlatform::present() {
    if (!_skipped) {
        _ctx->swap();
        ++_presented;
    }
    if (dynamic_cast<VirtualClock*>(&_loop->clock())) return;  // tests step time themselves
    // The swap waited (a frame not swapped did not: it keeps to the rate by sleeping).
    if (!_skipped && _ctx->vsync() && _ctx->videoDriver() != "offscreen") return;
    // Reached when the frame was skipped or the swap does not wait for the display, so sleeping
    // has to hold the rate.
    int64_t wait = _pacer.delayMs(_loop->nowMs());
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
}

}  // namespace platform
