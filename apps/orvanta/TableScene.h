#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BallTextureComposer.h"
#include "RackLayout.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/GpuStage.h"
#include "platform/gfx/Scene3D.h"

// The table with its balls, as the game stage draws it every frame: the background layer (screen
// background and table picture in a flipped game container), the 3D balls through an
// orthographic camera, and the main layer on top. Laid out for a landscape screen with the 16:10
// pad design area (960 x 600), which puts table point (x, y) at ((x + 137) / F, T - (y + 90) / F).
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

    static constexpr double DESIGN_W = 960, DESIGN_H = 600, SKIP_X = 137, SKIP_Y = 90;
    static constexpr double BALL_RADIUS = 12;

  private:
    std::shared_ptr<platform::Object3D> makeBall(const RackBall& b);

    int _w = 0, _h = 0;
    double _fullScale = 1, _targetHeight = 0;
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
