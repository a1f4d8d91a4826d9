/*
 * Draws small 3D scenes through the shared GL fixture and reads single pixels back to check
 * lighting, texture placement, draw order, scaling, blending, camera roll and viewport. A View
 * supplies the scene and camera, its ball() adds a textured sphere, and the test then adjusts
 * mesh, light or camera before calling drawScene and frame(). The view maps one scene unit to one
 * pixel, so expected pixel positions can be worked out directly from scene coordinates. Where a
 * test draws twice it clears in between, so the second check can't read what the first draw left.
 */
#include "GlFixture.h"
#include "platform/gfx/Scene3D.h"

using namespace platform;

namespace {

TexturePtr solid(uint32_t rgb) {
    // fromRgba takes bytes in the order red, green, blue, alpha, so the 0xRRGGBB value is split by
    // hand: 0xC8C8C8 becomes 200, 200, 200, 255. The top byte of rgb is dropped.
    uint8_t px[4] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
    return std::make_shared<Texture>(TextureSource::fromRgba(px, 1, 1));
}

// A 2:1 wrap whose middle vertical band (u 0.4..0.6) is red and the rest blue.
TexturePtr bandedWrap() {
    const int w = 40, h = 20;
    // Filling with 255 makes each texel opaque, as the loop writes only the three colour bytes.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // A width of 40 puts the band edges on whole texels: 16/40 = 0.4 and 24/40 = 0.6.
            bool mid = x >= 16 && x < 24;
            p[0] = mid ? 255 : 0, p[1] = 0, p[2] = mid ? 0 : 255;
        }
    }
    auto src = TextureSource::fromRgba(px.data(), w, h);
    // Without smoothing each sample is pure red or pure blue, which the exact colour comparisons
    // need.
    src->smoothing = false;
    return std::make_shared<Texture>(src);
}

// A 200 x 200 view of 200 scene units centred on the origin.
struct View {
    Scene3D scene;
    Camera3D camera;
    View() {
        // The camera looks along +z from z = -400. With a projection height of 200 on 200 pixels,
        // the scene origin lands on pixel (100, 100) and x = 40 on column 140.
        camera.position = {0, 0, -400};
        camera.projectionHeight = 200;
    }
    std::shared_ptr<Mesh3D> ball(TexturePtr tex, double r = 80) {
        Material3D m;
        m.texture = std::move(tex);
        // The scene and the caller share this mesh, so changes made through the returned pointer
        // show in the next drawScene.
        auto mesh = std::make_shared<Mesh3D>(Geometry3D::sphere(r, 30, 20), m);
        scene.root.addChild(mesh);
        return mesh;
    }
};

int red(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}

TEST_F(GlTest, SphereIsLitFullAtItsCentreAndByAmbientTowardsTheRim) {
    View v;
    v.ball(solid(0xC8C8C8));  // 200 grey
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    auto img = frame();
    // Centre: 200 x (0.4 + 0.7) = 220.
    EXPECT_NEAR(red(img.pixel(100, 100)), 220, 3);
    // At 0.98 of the radius the surface faces away: 0.4 + 0.7 x 0.199 = 0.539.
    double nz = std::sqrt(1 - 0.98 * 0.98);
    // 80 x 0.98 = 78.4 is cut to 78, so column 178 is read. Brightness falls steeply this near the
    // rim, hence the wider tolerance of 8.
    int x = 100 + static_cast<int>(80 * 0.98);
    EXPECT_NEAR(red(img.pixel(x, 100)), 200 * (0.4 + 0.7 * nz), 8);
    EXPECT_LT(red(img.pixel(x, 100)), red(img.pixel(140, 100)));
    // Column 185 lies 5 units beyond the radius of 80, so only the black background may show.
    EXPECT_EQ(img.pixel(100 + 85, 100) & 0xFFFFFF, 0u) << "outside the ball";
}

TEST_F(GlTest, BrightColoursClampAtTheCentre) {
    View v;
    v.ball(solid(0xEEECD3));  // ivory
    v.scene.light.diffuse = 0.7;
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    uint32_t c = frame().pixel(100, 100);
    // Red is 238 x 1.1 = 261.8 and must stop at 255 rather than wrap, while blue stays below the
    // limit and keeps its lit value.
    EXPECT_EQ(red(c), 255);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 232, 3);  // 211 x 1.1
}

TEST_F(GlTest, ResetTurnBringsTheTextureCentreToTheCamera) {
    View v;
    auto ball = v.ball(bandedWrap());
    // Full ambient and no diffuse light give a factor of 1 all over the ball, so texture colours
    // arrive unchanged.
    v.scene.light.ambient = 1;
    v.scene.light.diffuse = 0;
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    EXPECT_EQ(frame().pixel(100, 100) & 0xFFFFFF, 0x0000FFu) << "unturned, u = 0.75 faces the camera";
    renderer->clear(0);
    ball->orientation = Matrix3x3::axisAngle({0, 1, 0}, -90);
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    EXPECT_EQ(frame().pixel(100, 100) & 0xFFFFFF, 0xFF0000u);
    // Rolling about -y (a ball moving to +x) carries the front to the right.
    renderer->clear(0);
    ball->orientation.appendRotation({0, -1, 0}, 30);
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    auto img = frame();
    // The 30 degree roll moves the band's middle to 80 x sin 30 = 40 pixels right of centre. The
    // band spans 0.2 x 360 = 72 degrees, 36 to each side, so the point 40 pixels to the left, 60
    // degrees away from the middle, is blue.
    EXPECT_EQ(img.pixel(100 + 40, 100) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(100 - 40, 100) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(GlTest, ChildrenDrawInOrderWithoutDepthAndPlanesFaceTheCameraWhenTurned) {
    View v;
    auto holder = std::make_shared<Object3D>();
    holder->position = {30, 0, 0};
    Material3D shadowMat;
    shadowMat.texture = solid(0x00FF00);
    shadowMat.lit = false;
    shadowMat.alphaBlending = true;
    shadowMat.blendMode = BlendMode::Layer;
    auto shadow = std::make_shared<Mesh3D>(Geometry3D::plane(100, 100), shadowMat);
    shadow->orientation = Matrix3x3::axisAngle({1, 0, 0}, -90);
    Material3D ballMat;
    ballMat.texture = solid(0xFFFFFF);
    ballMat.lit = false;
    auto sphere = std::make_shared<Mesh3D>(Geometry3D::sphere(20, 30, 20), ballMat);
    auto highlight = std::make_shared<Mesh3D>(Geometry3D::plane(10, 10), shadowMat);
    // Both planes were built from the same green material; the shadow must stay green after this
    // change, as the check at column 170 shows.
    highlight->material.texture = solid(0xFF0000);
    highlight->orientation = shadow->orientation;
    highlight->position = {0, 0, 100};  // farther from the camera, but drawn last: order wins
    holder->addChild(shadow);
    holder->addChild(sphere);
    holder->addChild(highlight);
    v.scene.root.addChild(holder);
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    auto img = frame();
    // The holder's x of 30 moves the children's centre to column 130. The highlight reaches 5
    // pixels from there, the sphere 20 and the shadow 50, so offsets 0, 12 and 40 each hit a
    // different mesh, and column 20 hits none.
    EXPECT_EQ(img.pixel(130, 100) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(130 + 12, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(130 + 40, 100) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(20, 100) & 0xFFFFFF, 0u);
}

TEST_F(GlTest, ScaleAndTransparencyOfAMesh) {
    View v;
    auto ball = v.ball(solid(0xFFFFFF), 50);
    ball->material.lit = false;
    // The radius of 50 shrinks to 25 on screen, so offset 20 is inside the ball and offset 30
    // outside.
    ball->scale = {0.5, 0.5, 1};
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    auto img = frame();
    EXPECT_EQ(img.pixel(100 + 20, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(100 + 30, 100) & 0xFFFFFF, 0u);
    renderer->clear(0x000080);
    ball->scale = {1, 1, 1};
    ball->material.alpha = 0.99;
    ball->material.blendMode = BlendMode::Screen;  // the dragged cue ball lets others show through
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    uint32_t p = frame().pixel(100, 100);
    // 0.99 white screened over dark blue: 252.45 + 128 x 0.01 on blue, 252.45 on red.
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 254, 1);
    EXPECT_NEAR(red(p), 252, 1);
}

TEST_F(GlTest, PhoneCameraRollTurnsTheTableUpTheScreen) {
    // On phones table x runs up the screen and y to the left.
    View v;
    v.camera.roll = -90;
    auto marker = v.ball(solid(0xFFFFFF), 8);
    marker->material.lit = false;
    marker->position = {50, 0, 0};
    auto other = v.ball(solid(0xFF0000), 8);
    other->material.lit = false;
    other->position = {0, 50, 0};
    renderer->drawScene(v.scene, v.camera, 0, 0, 200, 200);
    auto img = frame();
    EXPECT_EQ(img.pixel(100, 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(50, 100) & 0xFFFFFF, 0xFF0000u);
    double nx, ny;
    // The same roll must hold for project(): 50 units up out of a half height of 100 gives ny =
    // 0.5, positive upwards, whereas pixel rows count from the top.
    v.camera.project({50, 0, 0}, 1, nx, ny);
    EXPECT_NEAR(nx, 0, 1e-9);
    EXPECT_NEAR(ny, 0.5, 1e-9);
}

TEST_F(GlTest, ViewportPlacesTheSceneAtTheTopLeft) {
    View v;
    // 100 units on 100 pixels keeps one unit per pixel, so the ball's centre falls on (50, 50),
    // the middle of the viewport.
    v.camera.projectionHeight = 100;
    auto b = v.ball(solid(0xFFFFFF), 10);
    b->material.lit = false;
    renderer->drawScene(v.scene, v.camera, 0, 0, 100, 100);  // top-left quarter
    auto img = frame();
    EXPECT_EQ(img.pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(150, 150) & 0xFFFFFF, 0u);
}

}  // namespace
