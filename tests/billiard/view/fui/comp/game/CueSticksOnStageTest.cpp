// Both cue sticks in the main layer over the table and the 3D balls, on a real GL context: the
// shooter's stick behind the cue ball along the aim, drawn back by the power, the other at rest
// beside the table. Screenshots go to build/screenshots.
#include <gtest/gtest.h>

#include <cmath>

#include "../../../../../platform/gfx/SharedGl.h"
#include "../../../StageEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/view/Gpu2DMain.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"

using namespace billiard;
using common::ScreenUtils;

namespace {

class CueSticksOnStage : public ::testing::TestWithParam<const Screen*> {
  protected:
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::exactGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        reason = gl.reason;
    }
    void SetUp() override {
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        env = std::make_unique<StageEnv>(*GetParam(), renderer);
        env->readyWithGameView(ctx->renderer());
        ASSERT_EQ(env->stage->status(), ProxyGpuStage::Status::Ready);

        // The scene's game container in the main layer, as every game scene places it.
        gameCont = std::make_shared<platform::Sprite>();
        AbstractUiGame::setGameCont(*gameCont);
        env->stage->gpu2dMainRoot()->addChild(gameCont);
        CueSiteComp::Env ce;
        ce.clock = &env->stage->gpu2dMain().clock();
        ce.timers = &env->loop.timers();
        ce.notify = [this](const std::string& name, std::any) { heard.push_back(name); };
        cues = std::make_shared<CuesView>(ce);
        gameCont->addChild(cues);
    }
    void TearDown() override {
        for (auto& b : balls) b->clearBallView();
        balls.clear();
        cues.reset();
        gameCont.reset();
        env.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    }
    platform::PixelImage frame(int64_t dtMs = 16) {
        const int w = GetParam()->windowW, h = GetParam()->windowH;
        return renderer->renderOffscreen(w, h, [&] { env->proxy->frame(*renderer, w, h, dtMs); });
    }
    void addBall(int number, double x, double y) {
        auto b = std::make_shared<BallData>(number, 12);
        b->setPosition(x, y);
        env->stage->scene3dGameMain()->addBallView(*b);
        balls.push_back(b);
    }
    // The stage pixel of a table point.
    platform::Point2D screenOf(double x, double y) const {
        const double F = ScreenUtils::scene3DFullScale(), T = ScreenUtils::scene3DTargetHeight();
        const double W = ScreenUtils::realScreenWidth(), kx = ScreenUtils::scene3DSkipX(),
                     ky = ScreenUtils::scene3DSkipY();
        if (ScreenUtils::isPad())
            return {static_cast<float>(env->originX + (x + kx) / F), static_cast<float>(T - (y + ky) / F)};
        return {static_cast<float>(env->originX + W - (y + ky) / F), static_cast<float>(T - (x + kx) / F)};
    }
    // Whether the picture holds the cue's wood or lacquer within a few pixels of a table point.
    static bool woodNear(const platform::PixelImage& img, platform::Point2D p, int radius = 2) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
                const uint32_t c = img.pixel(x, y);
                const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                // Maple is warm and light: red above green above blue, well above the cloth's red.
                if (r > 150 && r > g && g > b + 20) return true;
            }
        }
        return false;
    }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline std::string reason;
    std::unique_ptr<StageEnv> env;
    std::shared_ptr<platform::Sprite> gameCont;
    std::shared_ptr<CuesView> cues;
    std::vector<BallPtr> balls;
    std::vector<std::string> heard;
};

TEST_P(CueSticksOnStage, TheShootersStickLiesBehindTheCueBallAlongTheAim) {
    const double s = ScreenUtils::tableScale(), k = ScreenUtils::gpu2dScaleFactor();
    addBall(0, 250, 170);
    addBall(1, 470, 230);
    addBall(9, 520, 120);
    for (auto* stick : {&cues->seat1(), &cues->seat2()}) stick->setCueType("cue0");

    // Aimed at ball 1, drawn back by 40.
    const double angle = std::atan2(230 - 170, 470 - 250);
    cues->seat1().startMoveCubToTable(250 * s, 170 * s, angle);
    for (int i = 0; i < 40; ++i) frame(16);
    ASSERT_EQ(cues->seat1().state(), 2u);
    ASSERT_EQ(heard, (std::vector<std::string>{"CUE_MOVE_TO_TABLE_COMPLETE"}));
    cues->seat1().updatePowPosition(40);
    const platform::PixelImage img = frame();
    const std::string path = platform::Screenshot::save(img, std::string("cue_sticks_") + GetParam()->name);
    EXPECT_FALSE(path.empty());
    RecordProperty("screenshot", path);

    // Along the stick's axis behind the ball: the tip lies one radius plus the power behind the
    // centre; the wood runs on for most of the picture's length.
    const double tipBack = 12 + 40 * k / s;  // table units
    const double ux = std::cos(angle), uy = std::sin(angle);
    for (double d : {tipBack + 60 * k / s, tipBack + 200 * k / s, tipBack + 300 * k / s}) {
        SCOPED_TRACE(d);
        EXPECT_TRUE(woodNear(img, screenOf(250 - ux * d, 170 - uy * d)));
    }
    // Nothing of the stick in front of the cue ball or across the gap of the draw-back.
    EXPECT_FALSE(woodNear(img, screenOf(250 + ux * 40, 170 + uy * 40)));
    EXPECT_FALSE(woodNear(img, screenOf(250 - ux * (12 + 20 * k / s), 170 - uy * (12 + 20 * k / s)), 0));
}

TEST_P(CueSticksOnStage, TheStrokeClosesTheGapAndTheGlideBackLeavesTheTable) {
    const double s = ScreenUtils::tableScale(), k = ScreenUtils::gpu2dScaleFactor();
    addBall(0, 344, 189);
    cues->seat1().setCueType("cue0");
    cues->seat1().startMoveCubToTable(344 * s, 189 * s, 0);
    for (int i = 0; i < 40; ++i) frame(16);
    cues->seat1().updatePowPosition(60);
    const auto gap = screenOf(344 - (12 + 30 * k / s), 189);
    EXPECT_FALSE(woodNear(frame(), gap, 0)) << "drawn back by 60";
    cues->seat1().setIsWaveTween(false);
    for (int i = 0; i < 26; ++i) {
        env->clock->advance(16);
        env->loop.runFrame();
        frame(16);
    }
    ASSERT_EQ(std::count(heard.begin(), heard.end(), "hitting_ball"), 1);
    const platform::PixelImage struck = frame();
    EXPECT_TRUE(woodNear(struck, gap, 1)) << "the stick touches the cue ball";
    platform::Screenshot::save(struck, std::string("cue_sticks_struck_") + GetParam()->name);
    cues->seat1().startMoveCueFromTableTween(0);
    for (int i = 0; i < 40; ++i) frame(16);
    EXPECT_EQ(cues->seat1().state(), 0u);
    EXPECT_FALSE(woodNear(frame(), gap, 1)) << "back at rest";
}

TEST_P(CueSticksOnStage, AStickDrawnBackOverTheRailShowsOnlyOverTheTablePicture) {
    // The sticks in the game's input layer, whose cue layer they are drawn in.
    cues->removeFromParent();
    GameTopContanter::Env e;
    e.loop = &env->loop;
    e.cues = cues;
    e.table = [] { return nullptr; };
    e.game = [] { return nullptr; };
    auto top = std::make_shared<GameTopContanter>(e);
    gameCont->addChild(top);
    const double s = ScreenUtils::tableScale(), k = ScreenUtils::gpu2dScaleFactor();
    // Near the left cushion, aimed along the table: the stick reaches back past the rail.
    addBall(0, 150, 189);
    for (auto* stick : {&cues->seat1(), &cues->seat2()}) stick->setCueType("cue0");
    cues->seat1().startMoveCubToTable(150 * s, 189 * s, 0);
    for (int i = 0; i < 40; ++i) frame(16);
    cues->seat1().updatePowPosition(60);
    const platform::PixelImage img = frame();
    platform::Screenshot::save(img, std::string("cue_sticks_clipped_") + GetParam()->name);
    const double tipBack = 12 + 60 * k / s;  // table units behind the cue ball's centre
    EXPECT_TRUE(woodNear(img, screenOf(150 - tipBack - 60 * k / s, 189))) << "over the cloth";
    // The table picture ends 30 units beyond the cushion's line; past it (seat panels, the bars
    // beside the PC's stage) no wood shows, though the picture is longer.
    int outside = 0;
    for (double x = -40; x > 150 - tipBack - 300 * k / s; x -= 4) {
        const platform::Point2D p = screenOf(x, 189);
        if (p.x < 0 || p.y < 0 || p.x >= img.width || p.y >= img.height) continue;
        ++outside;
        EXPECT_FALSE(woodNear(img, p, 0)) << "at table x " << x;
    }
    EXPECT_GT(outside, 3) << "the stick reaches past the table picture on this screen";
    // The other stick still rests in its place beside the table (the phone's long side).
    const CuesView::RestPlaces& rest = CuesView::restPlaces(ScreenUtils::isPad());
    const double back = 12 + 150 * k / s;
    EXPECT_TRUE(woodNear(img, screenOf(rest.seat2.x - std::cos(rest.seat2.rotation) * back,
                                       rest.seat2.y - std::sin(rest.seat2.rotation) * back)))
        << "seat 2's stick at rest";
}

INSTANTIATE_TEST_SUITE_P(Screens, CueSticksOnStage, ::testing::Values(&kPc, &kPad1610, &kPhone),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
