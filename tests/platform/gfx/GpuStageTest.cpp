/*
 * Draws whole stages, in which a 3D scene lies between two 2D layers, and checks the pixels. One
 * test covers the layer order, the layers' clocks and switching 3D off; the other covers a scaled
 * picture taken without touching the visible frame.
 */
#include "GlFixture.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GpuStage.h"
#include "platform/gfx/Screenshot.h"

using namespace platform;

namespace {

// Background under the balls, balls under the main layer: the order alone decides.
TEST_F(GlTest, LayersDrawBackgroundThenBallsThenMain) {
    GpuStage stage(200, 200);
    stage.background().addChild(std::make_shared<Quad>(200, 200, 0x800000));
    stage.camera().position = {0, 0, -400};
    stage.camera().projectionHeight = 200;
    Material3D m;
    // Unlit, so the ball is exactly white and can be compared without a tolerance.
    m.lit = false;
    // With 200 units over 200 pixels, the ball of radius 40 covers about 60 to 140 around the
    // centre, so x = 70 and x = 130 both hit it and only the first lies under the cover.
    stage.scene().root.addChild(std::make_shared<Mesh3D>(Geometry3D::sphere(40, 30, 20), m));
    auto cover = std::make_shared<Quad>(100, 200, 0x0000FF);  // the left half
    stage.main().addChild(cover);
    std::vector<std::string> order;
    stage.background().clock().add([&](int64_t) { order.push_back("bg"); });
    stage.main().clock().add([&](int64_t) { order.push_back("main"); });
    stage.renderFrame(*renderer, 200, 200, 16);
    auto img = frame();
    EXPECT_EQ(rgb(img, 130, 100), 0xFFFFFFu) << "ball over the background";
    EXPECT_EQ(rgb(img, 70, 100), 0x0000FFu) << "main layer over the ball";
    EXPECT_EQ(rgb(img, 190, 10), 0x800000u);
    EXPECT_EQ(order, (std::vector<std::string>{"bg", "main"}));
    stage.show3D = false;
    stage.renderFrame(*renderer, 200, 200, 16);
    EXPECT_EQ(rgb(frame(), 130, 100), 0x800000u);
    // Two frames of 16 ms: the 2D clocks go on when 3D is hidden.
    EXPECT_EQ(stage.main().clock().elapsedMs(), 32);
}

}  // namespace

namespace {

TEST_F(GlTest, WholeStageScreenshotIsTakenOffscreen) {
    GpuStage stage(100, 50);
    stage.background().addChild(std::make_shared<Quad>(100, 50, 0x00FF00));
    auto top = std::make_shared<Quad>(10, 10, 0xFF00FF);
    top->setPosition(80, 30);
    stage.main().addChild(top);
    // A stage of 100 x 50 drawn into a 200 x 100 picture: everything doubles.
    std::string path = Screenshot::captureStage(*renderer, stage, 200, 100, "gpu_stage_whole");
    ASSERT_FALSE(path.empty());
    PixelImage back = PixelImage::loadPng(path);
    ASSERT_EQ(back.width, 200);
    EXPECT_EQ(back.pixel(10, 10), 0xFF00FF00u);
    // The small quad spans 80..90 by 30..40 on the stage, so 160..180 by 60..80 in the doubled
    // picture.
    EXPECT_EQ(back.pixel(170, 70), 0xFFFF00FFu);
    EXPECT_EQ(rgb(frame(), 10, 10), 0u) << "the frame on screen is untouched";
}

}  // namespace
