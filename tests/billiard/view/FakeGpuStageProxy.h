#pragma once

#include <deque>
#include <functional>
#include <string>

#include "billiard/view/GpuStageProxy.h"

// A GPU stage proxy a test answers by hand: the context request and every deferred call wait
// until the test plays them, in the order it chooses. Frames are sent with frame().
class FakeGpuStageProxy final : public billiard::GpuStageProxy {
  public:
    FakeGpuStageProxy(float w, float h, platform::GlRenderer* r = nullptr)
        : GpuStageProxy(w, h), _renderer(r) {}

    void requestContext(ContextCreated onCreated, ContextError onError) override {
        ++requests;
        _created = std::move(onCreated);
        _error = std::move(onError);
    }
    void callLater(std::function<void()> fn) override { later.push_back(std::move(fn)); }
    platform::GlRenderer* renderer() override { return _contextUp ? _renderer : nullptr; }

    void create(const std::string& driverInfo = "Test GPU") {
        _contextUp = true;
        if (_created) _created(driverInfo);
    }
    void error(const std::string& reason) {
        if (_error) _error(reason);
    }
    // Plays the deferred calls, oldest first or newest first; calls made meanwhile wait.
    void runLater(bool newestFirst = false) {
        std::deque<std::function<void()>> now;
        now.swap(later);
        while (!now.empty()) {
            auto fn = newestFirst ? now.back() : now.front();
            newestFirst ? now.pop_back() : now.pop_front();
            fn();
        }
    }
    void frame(platform::GlRenderer& r, int w, int h, int64_t dtMs = 16) { dispatchFrame(r, w, h, dtMs); }

    int requests = 0;
    std::deque<std::function<void()>> later;

  private:
    platform::GlRenderer* _renderer;
    ContextCreated _created;
    ContextError _error;
    bool _contextUp = false;
};
