#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BallTextureComposer.h"
#include "RackLayout.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/GpuStage.h"
#include "platform/gfx/Scene3D.h"

// The table with its balls, as the game stage draws it every frame: the background layer (screen
// background and table picture in a flipped game container), the 3D balls through an
// orthographic camera, and the main layer on top.
//
// The desktop edition is classified as a 4:3 pad whatever its window: the game area is the largest
// 4:3 rectangle of the window, centred, and ScreenUtils lays it out (800 x 600 design area, skips
// 56 and 90), which puts table point (x, y) at (X0 + (x + 56) / F, T - (y + 90) / F). The
// background fills the whole window.
class TableScene {
  public:
    // assetsRoot holds textures/<scale class>/*.json and library/*.png as the art build writes
    // them. Missing art is reported in *error; the scene then shows what it has.
    bool build(const std::string& assetsRoot, int screenW, int screenH, std::string* error = nullptr);
    void setBalls(const std::vector<RackBall>& balls);

    platform::Stage& background() { return _stage->background(); }
    platform::Stage& main() { return _stage->main(); }
    platform::Scene3D& scene() { return _stage->scene(); }
    platform::Camera3D& camera() { return _stage->camera(); }
    size_t ballCount() const { return _balls.size(); }

    // Screen pixel of a table point.
    platform::Point2D tableToScreen(double x, double y) const;
    // One frame of all three layers into the current target; dtMs advances the layers' clocks.
    void render(platform::GlRenderer& r, int pixelW, int pixelH, int64_t dtMs = 0);

    static constexpr double BALL_RADIUS = 12;

    // The game area inside a window, and its layout as the desktop edition classifies it.
    struct GameArea {
        double x = 0, width = 0, height = 0;
    };
    static GameArea gameArea(int screenW, int screenH);
    const common::ScreenUtils::Metrics& metrics() const { return _m; }
    // Table units to screen pixels (1 / scene3DFullScale).
    double pixelsPerUnit() const { return _m.tableScale; }

  private:
    std::shared_ptr<platform::Object3D> makeBall(const RackBall& b);

    int _w = 0, _h = 0;
    GameArea _area;
    common::ScreenUtils::Metrics _m;
    std::unique_ptr<platform::GpuStage> _stage;
    std::shared_ptr<platform::Sprite> _gameCont;
    platform::TextureAtlas _atlas;
    std::shared_ptr<platform::Object3D> _ballLayer;
    std::vector<std::shared_ptr<platform::Object3D>> _balls;
    BallTextureComposer _composer;
    bool _haveBallArt = false;
    platform::TexturePtr _shadowTex, _highlightTex;
    std::map<int, platform::TexturePtr> _wraps;
    std::shared_ptr<platform::Geometry3D> _sphere, _shadowPlane, _highlightPlane;
};
