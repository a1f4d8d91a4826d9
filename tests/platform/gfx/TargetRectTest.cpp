#include <gtest/gtest.h>

#include "GlFixture.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GpuStage.h"

using namespace platform;

namespace {

TEST(GlRendererFit, TheStageKeepsItsAspectInsideAnyTarget) {
    const struct {
        int pw, ph;
        float sw, sh;
        GlRenderer::Rect want;
    } cases[] = {
        {200, 200, 200, 200, {0, 0, 200, 200}},   // the same size
        {200, 100, 100, 100, {50, 0, 100, 100}},  // wider: bars at the sides
        {100, 200, 100, 100, {0, 50, 100, 100}},  // taller: bars above and below
        {540, 900, 540, 960, {17, 0, 506, 900}},  // a phone window cut by the screen
        {0, 100, 100, 100, {0, 0, 0, 0}},         // nothing to show into
    };
    for (const auto& c : cases) {
        auto r = GlRenderer::fitRect(c.pw, c.ph, c.sw, c.sh);
        EXPECT_EQ(r.x, c.want.x) << c.pw << "x" << c.ph;
        EXPECT_EQ(r.y, c.want.y) << c.pw << "x" << c.ph;
        EXPECT_EQ(r.w, c.want.w) << c.pw << "x" << c.ph;
        EXPECT_EQ(r.h, c.want.h) << c.pw << "x" << c.ph;
    }
}

// A stage of 100 x 100 in a 200 x 100 part of the target: scaled, centred, with bars, 2D and 3D
// layers alike; without the target rectangle it fills the whole target again.
TEST_F(GlTest, AStageShownInATargetRectangleIsScaledAndCentred) {
    GpuStage stage(100, 100);
    auto quad = std::make_shared<Quad>(100, 100, 0xFF0000);
    stage.main().addChild(quad);
    const auto fit = GlRenderer::fitRect(200, 100, 100, 100);
    renderer->setTargetRect(fit.x, fit.y + 100, fit.w, fit.h);  // the lower half of the 200 x 200 target
    stage.renderFrame(*renderer, 200, 200, 0);
    PixelImage img = frame();
    EXPECT_EQ(rgb(img, 100, 150), 0xFF0000u) << "the stage's middle";
    EXPECT_EQ(rgb(img, 52, 102), 0xFF0000u) << "its top-left corner";
    EXPECT_EQ(rgb(img, 20, 150), 0x000000u) << "the bar at the left";
    EXPECT_EQ(rgb(img, 180, 150), 0x000000u) << "the bar at the right";
    EXPECT_EQ(rgb(img, 100, 20), 0x000000u) << "outside the rectangle";
    renderer->setTargetRect(0, 0, 0, 0);
    stage.renderFrame(*renderer, 200, 200, 0);
    img = frame();
    EXPECT_EQ(rgb(img, 5, 5), 0xFF0000u);
    EXPECT_EQ(rgb(img, 195, 195), 0xFF0000u);
}

}  // namespace
