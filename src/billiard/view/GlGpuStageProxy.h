#pragma once

#include <memory>

#include "billiard/view/GpuStageProxy.h"
#include "platform/core/Timers.h"

namespace platform {
class GlContext;
}

namespace billiard {

// The GPU stage proxy on the game window's GL context. The context already exists when the
// window does, so the request is answered from the next frame's timers; a missing context or a
// renderer whose shaders did not build is answered as an error. The owner of the window calls
// renderFrame from its render phase, which sends the frame event.
class GlGpuStageProxy final : public GpuStageProxy {
  public:
    GlGpuStageProxy(platform::TimerService& timers, platform::GlContext* context,
                    platform::GlRenderer* renderer, float stageWidth, float stageHeight);
    ~GlGpuStageProxy() override;

    void requestContext(ContextCreated onCreated, ContextError onError) override;
    void callLater(std::function<void()> fn) override;
    platform::GlRenderer* renderer() override { return _created ? _renderer : nullptr; }

    // One frame event into the bound target of pixelW x pixelH; the time since the previous
    // frame comes from the timers' clock.
    void renderFrame(platform::GlRenderer& r, int pixelW, int pixelH);
    // The time since the previous frame, drawn or not, which this frame then takes.
    int64_t takeFrameTime();

  private:
    platform::TimerService& _timers;
    platform::GlContext* _context;
    platform::GlRenderer* _renderer;
    std::vector<platform::TimerId> _pending;
    bool _requested = false, _created = false;
    int64_t _lastFrameMs = -1;
};

}  // namespace billiard
