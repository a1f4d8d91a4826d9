#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/GpuStage.h"

namespace platform {
class GlRenderer;
}

namespace billiard {

// The GPU stage proxy: holder of the one rendering context that every GPU layer shares, and of
// the GPU stage drawn into it (the two 2D display lists, the 3D scene and its camera). The
// context is asked for once and comes later; from then on the proxy sends a frame event every
// frame, after the back buffer is bound and before it is presented.
class GpuStageProxy {
  public:
    using ContextCreated = std::function<void(const std::string& driverInfo)>;
    using ContextError = std::function<void(const std::string& reason)>;
    using FrameListener = std::function<void(platform::GlRenderer&, int pixelW, int pixelH, int64_t dtMs)>;
    using ListenerId = uint64_t;

    // The stage size is in stage pixels; the target's pixels are mapped onto it.
    GpuStageProxy(float stageWidth, float stageHeight) : _stage(stageWidth, stageHeight) {}
    virtual ~GpuStageProxy() = default;
    GpuStageProxy(const GpuStageProxy&) = delete;
    GpuStageProxy& operator=(const GpuStageProxy&) = delete;

    // Asks for the context. Exactly one of the two answers comes, and never inside this call:
    // created with the driver's description (the renderer string), or an error with its reason.
    virtual void requestContext(ContextCreated onCreated, ContextError onError) = 0;
    // Runs fn once from the main loop soon after, never inside this call.
    virtual void callLater(std::function<void()> fn) = 0;
    // The renderer on the context; null until the context is created.
    virtual platform::GlRenderer* renderer() = 0;

    platform::GpuStage& gpuStage() { return _stage; }

    // Frame event listeners, run in the order they were added.
    ListenerId addFrameListener(FrameListener fn) {
        _listeners.emplace_back(++_nextListener, std::move(fn));
        return _nextListener;
    }
    void removeFrameListener(ListenerId id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
    }
    size_t frameListenerCount() const { return _listeners.size(); }

    // Back-buffer settings, asked for before the context exists.
    int antiAlias = 0;
    bool enableDepthAndStencil = true;
    uint32_t color = 0x000000;

  protected:
    // One frame event to every listener.
    void dispatchFrame(platform::GlRenderer& r, int pixelW, int pixelH, int64_t dtMs) {
        const auto listeners = _listeners;  // a listener may remove itself
        for (const auto& l : listeners)
            if (l.second) l.second(r, pixelW, pixelH, dtMs);
    }

  private:
    platform::GpuStage _stage;
    std::vector<std::pair<ListenerId, FrameListener>> _listeners;
    ListenerId _nextListener = 0;
};

}  // namespace billiard
