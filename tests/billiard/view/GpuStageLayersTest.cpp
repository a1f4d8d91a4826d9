// The three layers on a real GL context: one table coordinate system for the table picture and
// the 3D balls on every screen type, and the frame's drawing order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../../platform/gfx/SharedGl.h"
#include "StageEnv.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/Gpu2DMain.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/View3DStage.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"

namespace {

constexpr uint32_t MARKER = 0xFFFFFF;  // an unlit white 3D marker

class StageLayers : public ::testing::TestWithParam<const Screen*> {
  protected:
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::exactGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        reason = gl.reason;
    }
    void SetUp() override {
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        ASSERT_TRUE(renderer->ok());
        env = std::make_unique<StageEnv>(*GetParam(), renderer);
        env->ready(ctx->renderer());
        ASSERT_EQ(env->stage->status(), billiard::ProxyGpuStage::Status::Ready);
        w = GetParam()->windowW;
        h = GetParam()->windowH;
    }
    void TearDown() override { env.reset(); }

    // One frame through the proxy's frame event, read back before anything presents it.
    platform::PixelImage frame() {
        return renderer->renderOffscreen(w, h, [&] { env->proxy->frame(*renderer, w, h); });
    }
    billiard::ProxyGpuStage& stage() { return *env->stage; }
    billiard::Gpu2DGameBg& bg() { return *stage().gpu2dGameBgRoot(); }

    std::shared_ptr<platform::Mesh3D> addMarker(double x, double y, double radius) {
        platform::Material3D m;
        m.lit = false;
        auto mesh = std::make_shared<platform::Mesh3D>(platform::Geometry3D::sphere(radius, 16, 12), m);
        mesh->position = {x, y, 0};
        stage().view3DStage()->scene().root.addChild(mesh);
        return mesh;
    }
    // Centre of the pixels that match, in screen pixels (pixel centres at + 0.5); false when none.
    template <class Pred>
    static bool centroid(const platform::PixelImage& img, Pred match, double& cx, double& cy, int& count) {
        double sx = 0, sy = 0;
        count = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (match(img.pixel(x, y))) sx += x + 0.5, sy += y + 0.5, ++count;
        if (count == 0) return false;
        cx = sx / count;
        cy = sy / count;
        return true;
    }
    // Where a table point belongs on the stage: the camera's mapping, in the design area.
    platform::Point2D expected(double x, double y) const {
        using common::ScreenUtils;
        const double F = ScreenUtils::scene3DFullScale(), T = ScreenUtils::scene3DTargetHeight();
        const double W = ScreenUtils::realScreenWidth(), sx = ScreenUtils::scene3DSkipX(),
                     sy = ScreenUtils::scene3DSkipY();
        if (ScreenUtils::isPad())
            return {static_cast<float>(env->originX + (x + sx) / F), static_cast<float>(T - (y + sy) / F)};
        return {static_cast<float>(env->originX + W - (y + sy) / F), static_cast<float>(T - (x + sx) / F)};
    }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline std::string reason;
    std::unique_ptr<StageEnv> env;
    int w = 0, h = 0;
};

static bool isRed(uint32_t p) {
    return ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
}
static bool isWhite(uint32_t p) {
    return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}

// A 3D marker at the centre of table cell (x, y) and the table picture's pixel (x + 30, y + 30)
// cover the same screen pixels, and both lie where the camera's mapping puts that point.
TEST_P(StageLayers, BallAndTablePixelShareTheScreen) {
    bg().bgPicture()->setVisible(false);
    auto* tableImg = dynamic_cast<platform::Image*>(bg().tablePicture().get());
    ASSERT_NE(tableImg, nullptr);
    const int PW = static_cast<int>(tableImg->texture()->width()),
              PH = static_cast<int>(tableImg->texture()->height());
    ASSERT_EQ(PW, 748);
    ASSERT_EQ(PH, 438);
    for (auto [x, y] : {std::pair{34, 34}, {654, 344}, {344, 189}, {100, 300}, {600, 60}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // A table picture that is clear but for a 3 x 3 red block centred on pixel (x + 30, y + 30).
        platform::PixelImage pic;
        pic.width = PW;
        pic.height = PH;
        pic.rgba.assign(static_cast<size_t>(PW) * PH * 4, 0);
        for (int j = y + 29; j <= y + 31; ++j)
            for (int i = x + 29; i <= x + 31; ++i) {
                uint8_t* p = &pic.rgba[(static_cast<size_t>(j) * PW + i) * 4];
                p[0] = 255, p[3] = 255;
            }
        tableImg->setTexture(std::make_shared<platform::Texture>(pic.toTextureSource()));
        tableImg->setVisible(true);
        auto marker = addMarker(x + 0.5, y + 0.5, 1.5);
        marker->visible = false;
        platform::PixelImage withTable = frame();
        marker->visible = true;
        tableImg->setVisible(false);
        platform::PixelImage withBall = frame();
        marker->removeFromParent();

        double rx, ry, bx, by;
        int rn, bn;
        ASSERT_TRUE(centroid(withTable, isRed, rx, ry, rn)) << "the table pixel is drawn";
        ASSERT_TRUE(centroid(withBall, isWhite, bx, by, bn)) << "the 3D marker is drawn";
        platform::Point2D want = expected(x + 0.5, y + 0.5);
        EXPECT_NEAR(rx, bx, 1.0);
        EXPECT_NEAR(ry, by, 1.0);
        EXPECT_NEAR(bx, want.x, 1.0);
        EXPECT_NEAR(by, want.y, 1.0);
    }
}

// The table's long side runs across pads and up the phone's portrait screen.
TEST_P(StageLayers, TableLongSideIsVerticalOnPhonesOnly) {
    platform::Rect2D b = bg().tablePicture()->getBounds(nullptr);
    const bool pad = common::ScreenUtils::isPad();
    EXPECT_EQ(b.width > b.height, pad) << b.width << " x " << b.height;
    EXPECT_NEAR(std::max(b.width, b.height), bg().tableWidth(), 0.5);
    // Both ends of the field's long axis, as 3D markers.
    bg().bgPicture()->setVisible(false);
    bg().tablePicture()->setVisible(false);
    auto left = addMarker(34, 189, 2);
    platform::PixelImage a = frame();
    left->removeFromParent();
    auto right = addMarker(654, 189, 2);
    platform::PixelImage c = frame();
    right->removeFromParent();
    double ax, ay, cx, cy;
    int n;
    ASSERT_TRUE(centroid(a, isWhite, ax, ay, n));
    ASSERT_TRUE(centroid(c, isWhite, cx, cy, n));
    const double len = 620 * common::ScreenUtils::tableScale();
    if (pad) {
        EXPECT_NEAR(cx - ax, len, 1.0);
        EXPECT_NEAR(cy, ay, 1.0);
    } else {
        EXPECT_NEAR(ay - cy, len, 1.0) << "x runs up the screen";
        EXPECT_NEAR(cx, ax, 1.0);
    }
}

// Clear to black, background list, 3D view, main list: each covers what came before.
TEST_P(StageLayers, FrameDrawsBackgroundThen3DThenMain) {
    const platform::Point2D centre = expected(344, 189);
    auto ball = addMarker(344, 189, 12);
    const float s = static_cast<float>(common::ScreenUtils::tableScale());
    auto quad = std::make_shared<platform::Quad>(8 * s, 8 * s, 0x0000FF);
    quad->setPosition(centre.x - env->originX - 4 * s, centre.y - 4 * s);
    stage().gpu2dMainRoot()->addChild(quad);
    platform::PixelImage img = frame();
    platform::Screenshot::save(img, std::string("stage_layers_") + GetParam()->name);
    auto px = [&](double x, double y) {
        return img.pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
    };
    EXPECT_EQ(px(centre.x, centre.y), 0x0000FFu) << "the main layer lies over the balls";
    const platform::Point2D onBall = expected(344 + 8, 189);
    EXPECT_EQ(px(onBall.x, onBall.y), MARKER) << "the balls lie over the table";
    // The felt away from the ball shows the table picture, unchanged by the 3D view.
    const platform::Point2D felt = expected(200, 120);
    const uint32_t f = px(felt.x, felt.y);
    EXPECT_GT((f >> 8) & 0xFF, (f >> 16) & 0xFF) << std::hex << f << ": green felt";
    EXPECT_GT((f >> 8) & 0xFF, f & 0xFF) << std::hex << f;
    ball->removeFromParent();
    quad->removeFromParent();
    if (env->originX > 0) {
        EXPECT_EQ(px(env->originX / 2, h / 2), 0x000000u) << "outside the design area the clear colour shows";
        EXPECT_NE(px(env->originX + 2, h / 2), 0x000000u) << "inside it the background picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StageLayers, ::testing::Values(&kPc, &kPad43, &kPad1610, &kPhone),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
