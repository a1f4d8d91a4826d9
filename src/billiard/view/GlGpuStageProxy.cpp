/*
 * Answers the context request through a zero-delay timer and feeds frames to the base class. A
 * successful answer sets _created, which opens both renderer() and renderFrame; until then frames
 * are dropped.
 */
#include "billiard/view/GlGpuStageProxy.h"

#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"

namespace billiard {

GlGpuStageProxy::GlGpuStageProxy(platform::TimerService& timers, platform::GlContext* context,
                                 platform::GlRenderer* renderer, float stageWidth, float stageHeight)
    : GpuStageProxy(stageWidth, stageHeight), _timers(timers), _context(context), _renderer(renderer) {}

GlGpuStageProxy::~GlGpuStageProxy() {
    // The callbacks capture this and must not outlive it.
    for (platform::TimerId id : _pending) _timers.cancel(id);
}

void GlGpuStageProxy::callLater(std::function<void()> fn) {
    // Shared slot, because the callback needs the id that setTimeout has yet to return.
    auto slot = std::make_shared<platform::TimerId>(0);
    *slot = _timers.setTimeout(0, [this, slot, fn = std::move(fn)] {
        std::erase(_pending, *slot);
        if (fn) fn();
    });
    _pending.push_back(*slot);
}

void GlGpuStageProxy::requestContext(ContextCreated onCreated, ContextError onError) {
    // A repeated request gets no callback at all, even after an error.
    if (_requested) return;  // one context a run
    _requested = true;
    callLater([this, onCreated = std::move(onCreated), onError = std::move(onError)] {
        std::string why;
        if (!_context) {
            why = "no OpenGL ES 3.0 context";
        } else if (!_renderer || !_renderer->ok()) {
            why = "the GL renderer did not start on " + _context->renderer();
        }
        if (!why.empty()) {
            if (onError) onError(why);
            return;
        }
        _created = true;
        if (onCreated) onCreated(_context->renderer());
    });
}

int64_t GlGpuStageProxy::takeFrameTime() {
    const int64_t now = _timers.clock().nowMs();
    // The first frame has no predecessor and counts as 0; times 1000 and 1016 then give 16.
    const int64_t dt = _lastFrameMs < 0 ? 0 : now - _lastFrameMs;
    _lastFrameMs = now;
    return dt;
}

void GlGpuStageProxy::renderFrame(platform::GlRenderer& r, int pixelW, int pixelH) {
    // Returns before the clock is read, so waiting for the context adds no time to the first
    // frame.
    if (!_created) return;
    dispatchFrame(r, pixelW, pixelH, takeFrameTime());
}

}  // namespace billiard
