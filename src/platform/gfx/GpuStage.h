#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Stage.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Scene3D.h"

namespace platform {

// The one GPU stage of the game: a background 2D list, the 3D view and the main 2D list sharing
// one target. Each frame clears to black, advances the background's clock and draws it, draws the
// 3D scene into its viewport, advances the main list's clock and draws it; presenting is the
// caller's (the main loop's Present phase).
class GpuStage {
  public:
    GpuStage(float width, float height);

    Stage& background() { return *_bg; }
    Stage& main() { return *_main; }
    Scene3D& scene() { return _scene; }
    Camera3D& camera() { return _camera; }
    // The 3D view's place in stage pixels (top-left origin); by default the whole stage.
    void setViewport3D(float x, float y, float w, float h) { _vx = x, _vy = y, _vw = w, _vh = h; }
    bool show3D = true;
    uint32_t clearColor = 0x000000;

    float width() const { return _w; }
    float height() const { return _h; }
    void resize(float w, float h);

    // One frame into the bound target of pixelW x pixelH.
    void renderFrame(GlRenderer& r, int pixelW, int pixelH, int64_t dtMs);

  private:
    float _w, _h;
    std::shared_ptr<Stage> _bg, _main;
    Scene3D _scene;
    Camera3D _camera;
    float _vx = 0, _vy = 0, _vw, _vh;
};

}  // namespace platform
