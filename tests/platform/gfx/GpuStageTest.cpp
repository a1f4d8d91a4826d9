#include "GlFixture.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GpuStage.h"

using namespace platform;

namespace {

// Background under the balls, balls under the main layer: the order alone decides.
TEST_F(GlTest, LayersDrawBackgroundThenBallsThenMain) {
    GpuStage stage(200, 200);
    stage.background().addChild(std::make_shared<Quad>(200, 200, 0x800000));
    stage.camera().position = {0, 0, -400};
    stage.camera().projectionHeight = 200;
    Material3D m;
    m.lit = false;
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
    EXPECT_EQ(stage.main().clock().elapsedMs(), 32);
}

}  // namespace
