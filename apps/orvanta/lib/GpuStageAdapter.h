#pragma once

#include <memory>

#include "billiard/controller/init/GpuStageOwner.h"
#include "billiard/view/GlGpuStageProxy.h"
#include "billiard/view/ProxyGpuStage.h"

namespace orvanta {

// The GPU stage owner on the window's GL context, as start-up sees it.
class GpuStageAdapter final : public billiard::GpuStageOwner {
  public:
    GpuStageAdapter(std::unique_ptr<billiard::GlGpuStageProxy> proxy,
                    std::unique_ptr<billiard::ProxyGpuStage> stage)
        : _proxy(std::move(proxy)), _stage(std::move(stage)) {}
    ~GpuStageAdapter() override {
        _stage.reset();  // the owner lets go of the proxy's frames first
        _proxy.reset();
    }
    std::shared_ptr<billiard::Gpu2DMain> gpu2dMainRoot() const override { return _stage->gpu2dMainRoot(); }
    billiard::GlGpuStageProxy& proxy() { return *_proxy; }
    billiard::ProxyGpuStage& stage() { return *_stage; }
    bool ready() const { return _stage->status() == billiard::ProxyGpuStage::Status::Ready; }
    // A frame with the stage hidden under the loading screen: time runs on, nothing is drawn.
    void advanceHidden() {
        const int64_t dt = _proxy->takeFrameTime();
        _stage->advanceHidden(dt);
    }

  private:
    std::unique_ptr<billiard::GlGpuStageProxy> _proxy;
    std::unique_ptr<billiard::ProxyGpuStage> _stage;
};

}  // namespace orvanta
