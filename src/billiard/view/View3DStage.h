#pragma once

#include <memory>

#include "platform/display/DisplayContainer.h"
#include "platform/gfx/Scene3D.h"

namespace platform {
class Stage;
}

namespace billiard {

class GpuStageProxy;

// The 3D side of the GPU stage: the ball scene, an orthographic camera over the table, the 3D
// view that draws them and the one directional light, all set for the screen type.
class View3DStage {
  public:
    // The 3D view: a place on the root sprite where the scene is drawn through the camera. It
    // shares the GPU stage's context, so it neither clears nor presents the back buffer.
    class View : public platform::DisplayObject {
      public:
        View(platform::Scene3D& scene, platform::Camera3D& camera) : scene(&scene), camera(&camera) {
            setTouchable(false);
        }
        platform::Scene3D* scene;
        platform::Camera3D* camera;
        float viewWidth = 0, viewHeight = 0;  // screen pixels
        int antiAlias = 16;
        bool shareContext = true;
        platform::Rect2D localBounds() const override { return {0, 0, viewWidth, viewHeight}; }
        // Drawn by the GPU stage's frame, never as a 2D object.
        platform::DisplayObject* hitTest(platform::Point2D) override { return nullptr; }
    };

    // Holds the light every ball material is lit through.
    struct LightPicker {
        platform::DirectionalLight3D* light = nullptr;
    };

    View3DStage(std::shared_ptr<platform::DisplayContainer> rootSprite, GpuStageProxy& gpuStageProxy);

    platform::Scene3D& scene() { return *_scene; }
    platform::Camera3D& camera() { return *_camera; }
    const std::shared_ptr<View>& view() const { return _view; }
    const std::shared_ptr<LightPicker>& lightPicker() const { return _lightPicker; }
    platform::DirectionalLight3D& light() { return _scene->light; }
    platform::Stage* nativeStage() const { return _rootSprite ? _rootSprite->stage() : nullptr; }
    const std::shared_ptr<platform::DisplayContainer>& rootSprite() const { return _rootSprite; }
    GpuStageProxy& gpuStageProxy() { return _proxy; }

    // Adds the 3D view to the root sprite unless it already has a parent.
    void addToStage();
    bool onStage() const { return _view->parent() != nullptr; }

  private:
    platform::Scene3D* _scene;
    platform::Camera3D* _camera;
    std::shared_ptr<View> _view;
    std::shared_ptr<LightPicker> _lightPicker;
    std::shared_ptr<platform::DisplayContainer> _rootSprite;
    GpuStageProxy& _proxy;
};

}  // namespace billiard
