/*
 * Builds and draws the table view. build() fixes the layout for one window size, loads the art and
 * sets up the stage, camera and ball layer; setBalls() then replaces the 3D balls, and render()
 * draws a frame. The 2D container, the 3D camera and tableToScreen() map table units to pixels
 * from the same metrics, so they have to change together or the balls no longer match the table
 * picture. setBalls() and the layer accessors need build() to have run, while render() does
 * nothing without it.
 */
#include "TableScene.h"

#include <algorithm>
#include <filesystem>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/gfx/AtlasLoader.h"

using namespace platform;
namespace fs = std::filesystem;

TableScene::GameArea TableScene::gameArea(int screenW, int screenH) {
    GameArea a;
    // A 1280 x 720 window gives width min(1280, 960) = 960, height 720 and x 160; a 540 x 960 one
    // gives 540, 405 and 0. The floor of 1 keeps the layout from working on a zero width.
    a.width = std::max(1.0, std::min<double>(screenW, screenH * 4.0 / 3.0));
    a.height = a.width * 3 / 4;
    a.x = std::max(0.0, (screenW - a.width) / 2);
    return a;
}

bool TableScene::build(const std::string& assetsRoot, int screenW, int screenH, std::string* error) {
    _w = screenW;
    _h = screenH;
    _area = gameArea(screenW, screenH);
    _m = common::ScreenUtils::compute(_area.width, _area.height, 96, common::ScreenUtils::CLIENT_OS_PC);
    const double F = _m.scene3DFullScale, T = _m.scene3DTargetHeight;
    std::string problems;
    // The problems noted here do not stop build(): they are joined with "; " and handed over at
    // the end.
    auto note = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };

    // Sharper art on screens larger than the design.
    std::string scaleClass = 1 / F > 1.2 ? "2x" : "1x";
    double artScale = scaleClass == "2x" ? 2 : 1;
    std::string err;
    // A failed 2x load falls back to 1x without a note; only when 1x fails too is it a problem.
    // artScale has to follow the set that was loaded, because it sizes the table picture.
    if (!AtlasLoader::loadFolder((fs::path(assetsRoot) / "textures" / scaleClass).string(), _atlas, &err)) {
        artScale = 1;
        if (!AtlasLoader::loadFolder((fs::path(assetsRoot) / "textures" / "1x").string(), _atlas, &err))
            note(err);
    }

    _stage = std::make_unique<GpuStage>(static_cast<float>(screenW), static_cast<float>(screenH));
    _stage->setViewport3D(static_cast<float>(_area.x), 0, static_cast<float>(_m.realScreenWidth),
                          static_cast<float>(T));
    Stage& bgStage = _stage->background();
    if (auto bg = _atlas.getTexture("bgGameMain")) {
        auto img = std::make_shared<Image>(bg);
        img->setWidth(static_cast<float>(screenW));
        img->setHeight(static_cast<float>(screenH));
        bgStage.addChild(img);
    } else {
        bgStage.addChild(
            std::make_shared<Quad>(static_cast<float>(screenW), static_cast<float>(screenH), 0x10202A));
    }
    // The game container turns table units into screen pixels with table y up the screen.
    _gameCont = std::make_shared<Sprite>();
    _gameCont->setScaleX(static_cast<float>(1 / F));
    _gameCont->setScaleY(static_cast<float>(-1 / F));
    // Together with the scales this sends (x, y) to the same pixel as tableToScreen(). The y scale
    // is negative, so the origin is measured up from T: with F 0.5 and skipY 90 it lies 180 pixels
    // above T.
    _gameCont->setPosition(static_cast<float>(_area.x + _m.scene3DSkipX / F),
                           static_cast<float>(T - _m.scene3DSkipY / F));
    if (auto table = _atlas.getTexture("imgTable000")) {
        auto img = std::make_shared<Image>(table);
        img->setScale(static_cast<float>(1 / artScale));
        img->setPosition(-30, -30);
        _gameCont->addChild(img);
    } else {
        note("no table picture");
        auto felt = std::make_shared<Quad>(620, 310, 0x1B7A3C);
        felt->setPosition(34, 34);
        _gameCont->addChild(felt);
    }
    bgStage.addChild(_gameCont);

    camera().projectionHeight = _m.scene3DProjectionHeight;
    // Half the projection height less the skip puts the view's lower edge at table y = -skipY, the
    // height that tableToScreen() maps to T.
    camera().position = {_m.scene3DLenScaleRadio * _m.realScreenWidth / 2 - _m.scene3DSkipX,
                         _m.scene3DProjectionHeight / 2 - _m.scene3DSkipY, -400};
    scene().light = {};  // along the view, ambient 0.4, diffuse 0.7
    _ballLayer = std::make_shared<Object3D>();
    scene().root.addChild(_ballLayer);
    _sphere = Geometry3D::sphere(BALL_RADIUS, 30, 20);
    _shadowPlane = Geometry3D::plane(64, 64);
    _highlightPlane = Geometry3D::plane(32, 32);
    std::string lib = (fs::path(assetsRoot) / "library").string();
    _haveBallArt = _composer.load(lib, &err);
    if (!_haveBallArt) note(err);
    _shadowTex = AtlasLoader::loadPicture((fs::path(lib) / "view.BallShadow.png").string());
    _highlightTex = AtlasLoader::loadPicture((fs::path(lib) / "view.BallHighLight.png").string());

    if (TextEngine::current()) {
        TextFormat f;
        f.size = 22;
        f.color = 0xE5E5E5;
        f.bold = true;
        auto title = std::make_shared<TextField>(0, 0, "Orvanta", f);
        title->setPosition(24, 18);
        title->setTouchable(false);
        main().addChild(title);
    }
    if (error) *error = problems;
    return problems.empty();
}

Point2D TableScene::tableToScreen(double x, double y) const {
    const double F = _m.scene3DFullScale, T = _m.scene3DTargetHeight;
    return {static_cast<float>(_area.x + (x + _m.scene3DSkipX) / F),
            static_cast<float>(T - (y + _m.scene3DSkipY) / F)};
}

std::shared_ptr<Object3D> TableScene::makeBall(const RackBall& b) {
    auto holder = std::make_shared<Object3D>();
    holder->position = {b.x, b.y, 0};
    const Matrix3x3 facing = Matrix3x3::axisAngle({1, 0, 0}, -90);
    if (_shadowTex) {
        Material3D m;
        m.texture = _shadowTex;
        m.lit = false;
        m.alphaBlending = true;
        m.blendMode = BlendMode::Layer;
        auto shadow = std::make_shared<Mesh3D>(_shadowPlane, m);
        shadow->orientation = facing;
        holder->addChild(shadow);
    }
    // Same key as the composer's cache. The texture is kept across setBalls() calls, so a new rack
    // does not create it again; operator[] leaves a null entry the first time, which is then
    // filled.
    int key = b.renderType * 100 + b.number;
    auto& wrap = _wraps[key];
    if (!wrap) wrap = std::make_shared<Texture>(_composer.texture(b.number, b.renderType).toTextureSource());
    Material3D ballMat;
    ballMat.texture = wrap;
    auto sphere = std::make_shared<Mesh3D>(_sphere, ballMat);
    // The number glyph lies at the wrap's centre: turn it towards the camera.
    sphere->orientation = Matrix3x3::axisAngle({0, 1, 0}, -90);
    holder->addChild(sphere);
    if (_highlightTex) {
        Material3D m;
        m.texture = _highlightTex;
        m.lit = false;
        m.alphaBlending = true;
        m.blendMode = BlendMode::Layer;
        auto hl = std::make_shared<Mesh3D>(_highlightPlane, m);
        hl->orientation = facing;
        // z is -24.1; the camera stands at z -400, so the highlight lies in front of the ball,
        // whose near side is at -12.
        hl->position = {0, 0, -(2 * BALL_RADIUS + 0.1)};
        holder->addChild(hl);
    }
    return holder;
}

void TableScene::setBalls(const std::vector<RackBall>& balls) {
    // Clearing only the list would leave the old balls under _ballLayer, still drawn. An empty
    // vector clears the table.
    for (auto& b : _balls) b->removeFromParent();
    _balls.clear();
    for (const auto& b : balls) {
        auto v = makeBall(b);
        _ballLayer->addChild(v);
        _balls.push_back(v);
    }
}

void TableScene::render(GlRenderer& r, int pixelW, int pixelH, int64_t dtMs) {
    if (_stage) _stage->renderFrame(r, pixelW, pixelH, dtMs);
}
