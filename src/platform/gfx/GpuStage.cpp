/*
 * Keeps two 2D stages at one size and draws each frame back to front: background, 3D scene, then
 * main list, so later layers cover earlier ones.
 */
#include "platform/gfx/GpuStage.h"

namespace platform {

GpuStage::GpuStage(float w, float h)
    : _w(w),
      _h(h),
      _bg(std::make_shared<Stage>(w, h)),
      _main(std::make_shared<Stage>(w, h)),
      _vw(w),
      _vh(h) {}

// Leaves the 3D viewport as it was; setViewport3D moves it.
void GpuStage::resize(float w, float h) {
    _w = w;
    _h = h;
    _bg->setStageSize(w, h);
    _main->setStageSize(w, h);
}

void GpuStage::renderFrame(GlRenderer& r, int pixelW, int pixelH, int64_t dtMs) {
    r.begin(pixelW, pixelH, _w, _h);
    r.clear(clearColor);
    _bg->advanceTime(dtMs);
    r.drawDisplayList(*_bg);
    if (show3D) r.drawScene(_scene, _camera, _vx, _vy, _vw, _vh);
    _main->advanceTime(dtMs);
    r.drawDisplayList(*_main);
    r.flush();
}

}  // namespace platform
