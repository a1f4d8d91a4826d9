#include "billiard/view/View3DStage.h"

#include "billiard/view/GpuStageProxy.h"
#include "common/utils/ScreenUtils.h"

namespace billiard {

using common::ScreenUtils;

View3DStage::View3DStage(std::shared_ptr<platform::DisplayContainer> rootSprite, GpuStageProxy& gpuStageProxy)
    : _scene(&gpuStageProxy.gpuStage().scene()),
      _camera(&gpuStageProxy.gpuStage().camera()),
      _rootSprite(std::move(rootSprite)),
      _proxy(gpuStageProxy) {
    // The lens shows the screen type's design height in scene units (600 on pads, 1000 on phones).
    const double projH = ScreenUtils::scene3DProjectionHeight();
    const double designW = ScreenUtils::scene3DLenScaleRadio() * ScreenUtils::realScreenWidth();
    _camera->projectionHeight = projH;
    // Straight down the z axis onto the table; phones see the table a quarter turn round.
    if (ScreenUtils::isPad()) {
        _camera->position = {designW / 2 - ScreenUtils::scene3DSkipX(),
                             projH / 2 - ScreenUtils::scene3DSkipY(), -400};
        _camera->roll = 0;
    } else {
        _camera->position = {projH / 2 - ScreenUtils::scene3DSkipX(),
                             designW / 2 - ScreenUtils::scene3DSkipY(), -400};
        _camera->roll = -90;
    }

    _view = std::make_shared<View>(*_scene, *_camera);
    _view->antiAlias = 16;
    _view->shareContext = true;
    _view->viewWidth = static_cast<float>(ScreenUtils::realScreenWidth());
    _view->viewHeight = static_cast<float>(ScreenUtils::scene3DTargetHeight());
    _view->setPosition(0, 0);

    // Lit along the view: what the camera looks at gets the full diffuse share.
    _scene->light = platform::DirectionalLight3D{};
    _scene->light.direction = {0, 0, 1};
    _scene->light.color = 0xFFFFFF;
    _scene->light.ambient = 0.4;
    _scene->light.diffuse = 0.7;
    _lightPicker = std::make_shared<LightPicker>();
    _lightPicker->light = &_scene->light;
}

void View3DStage::addToStage() {
    if (_view->parent() || !_rootSprite) return;
    _rootSprite->addChild(_view);
}

}  // namespace billiard
