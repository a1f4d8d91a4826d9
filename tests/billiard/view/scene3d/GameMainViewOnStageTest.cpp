// The ball scene as the GPU stage owner makes it: on the 3D stage of each screen type, drawn by
// the stage's own frame, dropping on the frames of its 2D layers.
#include <gtest/gtest.h>

#include "../../../platform/gfx/SharedGl.h"
#include "../StageEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"

using namespace billiard;

namespace {

// Runs the same test once per screen, passed as a pointer. The GL context and renderer are shared
// by the suite and not owned here; env is built anew for each test.
class BallsOnStage : public ::testing::TestWithParam<const Screen*> {
  protected:
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::exactGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        reason = gl.reason;
    }
    void SetUp() override {
        // Skipping leaves env null, and TearDown still runs, where resetting a null pointer does
        // nothing.
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        // The table lives in a process-wide registry, so it is cleared before env builds a scene
        // on it.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        env = std::make_unique<StageEnv>(*GetParam(), renderer);
        env->readyWithGameView(ctx->renderer());
        ASSERT_EQ(env->stage->status(), ProxyGpuStage::Status::Ready);
    }
    void TearDown() override {
        // Destroys the scene while its table is still registered; only then is the table
        // forgotten.
        env.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    }
    // Each call both advances time by dtMs and draws, so calls made just for the picture also move
    // animations on.
    platform::PixelImage frame(int64_t dtMs = 16) {
        const int w = GetParam()->windowW, h = GetParam()->windowH;
        return renderer->renderOffscreen(w, h, [&] { env->proxy->frame(*renderer, w, h, dtMs); });
    }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline std::string reason;
    std::unique_ptr<StageEnv> env;
};

TEST_P(BallsOnStage, TheStagesBallSceneDrawsAndDropsOnItsFrames) {
    GameMainView* view = env->stage->scene3dGameMain().get();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(env->stage->view3DStage()->onStage());
    EXPECT_EQ(view->rootContainer().parent(), &env->stage->view3DStage()->scene().root);
    EXPECT_TRUE(env->gameViewErrors.empty()) << env->gameViewErrors.front();
    Gpu2DGameBg& bg = *env->stage->gpu2dGameBgRoot();
    // Hides the 2D pictures, whose red would otherwise count towards the ball's centre below.
    bg.bgPicture()->setVisible(false);
    bg.tablePicture()->setVisible(false);

    auto cue = std::make_shared<BallData>(0, 12);
    cue->setPosition(344.5, 189.5);
    view->addBallView(*cue);
    const platform::PixelImage img = frame();
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.pixel(x, y);
            // The comma operators keep all three updates under the if. Adding 0.5 measures from
            // pixel centres.
            if (((p >> 16) & 0xFF) > 60) sx += x + 0.5, sy += y + 0.5, ++n;
        }
    }
    ASSERT_GT(n, 0);
    using common::ScreenUtils;
    const double F = ScreenUtils::scene3DFullScale(), T = ScreenUtils::scene3DTargetHeight();
    const double W = ScreenUtils::realScreenWidth(), kx = ScreenUtils::scene3DSkipX(),
                 ky = ScreenUtils::scene3DSkipY();
    // On a phone the table is turned: its y sets the screen's x, and its x the screen's y. Both
    // are subtracted because they run against the screen's axes.
    const double wantX =
        ScreenUtils::isPad() ? env->originX + (344.5 + kx) / F : env->originX + W - (189.5 + ky) / F;
    const double wantY = ScreenUtils::isPad() ? T - (189.5 + ky) / F : T - (344.5 + kx) / F;
    // The lit ivory alone: the dark shadow and the black clear stay under the threshold.
    EXPECT_NEAR(sx / n, wantX, 2.0);
    EXPECT_NEAR(sy / n, wantY, 2.0);

    int done = 0;
    view->dropInPocket(*cue, billiard::gameTable().tableConfig->POCKET_POS[2], 0, [&] { ++done; });
    // The frame drawn earlier came before the drop and does not count. The 32nd frame reaches 512
    // ms, the first past the 500 ms duration.
    for (int i = 0; i < 31; ++i) frame(16);  // 496 ms
    EXPECT_EQ(done, 0);
    frame(16);
    EXPECT_EQ(done, 1);
    // A finished drop hides the view but leaves it registered, so viewOf still finds it.
    EXPECT_FALSE(view->viewOf(*cue)->visible());
    cue->clearBallView();
}

// The screen's name becomes part of the test name, so it must be unique and use only characters
// that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Screens, BallsOnStage, ::testing::Values(&kPc, &kPad1610, &kPhone),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
