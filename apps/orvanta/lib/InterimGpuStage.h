#pragma once

#include <functional>
#include <memory>

#include "billiard/controller/init/GpuStageOwner.h"
#include "billiard/view/Gpu2DMain.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/A.h"
#include "platform/gfx/GpuStage.h"

namespace platform {
class MainLoop;
class GlRenderer;
}  // namespace platform

namespace orvanta {

// The GPU stage of start-up until its own owner lands: the background, 3D and main 2D layers on
// the platform's GPU stage, the asset store's atlases and layouts loaded with progress
// (36 + 36 x progress), the theme, the background layer with the screen background and the
// table picture, the main 2D root; then the ready callback. Without a GPU context it fails.
class InterimGpuStage : public billiard::GpuStageOwner {
  public:
    InterimGpuStage(platform::MainLoop& loop, float stageW, float stageH, float areaX, bool haveContext);
    ~InterimGpuStage() override;
    void start(billiard::GpuStageRequest request);
    std::shared_ptr<billiard::Gpu2DMain> gpu2dMainRoot() const override { return _mainRoot; }
    bool ready() const { return _ready; }
    platform::GpuStage& stage() { return *_stage; }
    void render(platform::GlRenderer& r, int pixelW, int pixelH, int64_t dtMs);

  private:
    void build();
    void layOutBackground();
    platform::MainLoop* _loop;
    float _areaX;
    bool _haveContext;
    std::unique_ptr<platform::GpuStage> _stage;
    std::unique_ptr<common::A> _store;
    std::unique_ptr<billiard::BaseThemes> _theme;
    std::shared_ptr<billiard::Gpu2DMain> _mainRoot;
    billiard::GpuStageRequest _request;
    bool _ready = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace orvanta
