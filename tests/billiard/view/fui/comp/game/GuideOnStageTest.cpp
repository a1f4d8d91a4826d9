// The aiming guide as the GPU stage owner builds it, over the table and under the balls, drawn
// from real predictions on the PC and phone screens; the pictures are saved for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../../../../platform/gfx/SharedGl.h"
#include "../../../StageEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"

using namespace billiard;
using common::ScreenUtils;
using common::Vector2D;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgb(uint32_t p) {
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
}

// An aim that takes ball 3 on its lower half, so both the cue ball's deflection and the struck
// ball's path show.
const Vector2D kCut{420, 190};

class GuideOnStage : public ::testing::TestWithParam<const Screen*> {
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
        aims = env->stage->gpu2dGameBgRoot()->aimsView().get();
        ASSERT_NE(aims, nullptr);
    }
    void TearDown() override {
        for (const auto& b : balls) b->clearBallView();
        balls.clear();
        env.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().aim.hitBallNumber = -1;
    }

    // Ball 3 straight ahead of the cue ball and slightly below, the 8 up the table, ball 12 off
    // the line.
    void layout() {
        const struct {
            int number;
            double x, y;
        } spots[] = {{3, 420, 175}, {8, 560, 300}, {12, 470, 90}, {0, 200, 189}};
        for (const auto& s : spots) {
            auto b = std::make_shared<BallData>(s.number, 12);
            b->setPosition(s.x, s.y);
            b->setState(BallData::nSTATE_IN_PLAY);
            balls.push_back(b);
        }
        billiard::gameTable().setBalls(balls, balls.back());
        for (const auto& b : balls) env->stage->scene3dGameMain()->addBallView(*b);
    }
    // The prediction as the table runs it on this edition, then the guide drawn from it.
    void aimAt(Vector2D target, int pow, int guideLength = 10, int targetLength = 10) {
        const auto& cue = billiard::gameTable().guideBall;
        Vector2D dir{target.x - cue->positionX(), target.y - cue->positionY()};
        dir.normalise();
        cue->setVelocity(dir.x, dir.y);
        CueEngine::updateAim(billiard::gameTable(), *cue, {0, 0}, pow,
                             GetParam()->pc ? PoolDatas::timerMileSec : PoolDatas::timerHandSec, false,
                             false);
        aims->rotationCueSpAndDrawAim({cue->positionX() + dir.x, cue->positionY() + dir.y}, pow, guideLength,
                                      targetLength, false, false, false, -1, 0, true, false);
        aims->setAimLayerVisible(true);
    }
    platform::PixelImage frame() {
        const int w = GetParam()->windowW, h = GetParam()->windowH;
        return renderer->renderOffscreen(w, h, [&] { env->proxy->frame(*renderer, w, h, 16); });
    }
    // The stage pixel of table point p (the design area's corner lies at originX on the PC).
    std::pair<int, int> toScreen(Vector2D p) const {
        const double F = ScreenUtils::scene3DFullScale(), T = ScreenUtils::scene3DTargetHeight(),
                     W = ScreenUtils::realScreenWidth(), sx = ScreenUtils::scene3DSkipX(),
                     sy = ScreenUtils::scene3DSkipY();
        const double x =
            ScreenUtils::isPad() ? env->originX + (p.x + sx) / F : env->originX + W - (p.y + sy) / F;
        const double y = ScreenUtils::isPad() ? T - (p.y + sy) / F : T - (p.x + sx) / F;
        return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
    }
    uint32_t at(const platform::PixelImage& img, Vector2D p) const {
        auto [x, y] = toScreen(p);
        return img.pixel(x, y);
    }
    static Vector2D lerp(Vector2D a, Vector2D b, double t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // A point `d` units to the side of the segment a -> b, at its middle.
    static Vector2D beside(Vector2D a, Vector2D b, double d) {
        Vector2D m = lerp(a, b, 0.5), n{-(b.y - a.y), b.x - a.x};
        n.normalise();
        return {m.x + n.x * d, m.y + n.y * d};
    }
    std::string shot(const platform::PixelImage& img, const std::string& what) {
        const std::string name = "guide_" + what + "_" + std::to_string(GetParam()->windowW) + "x" +
                                 std::to_string(GetParam()->windowH) + ".png";
        return platform::Screenshot::save(img, name);
    }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline std::string reason;
    std::unique_ptr<StageEnv> env;
    AimsView* aims = nullptr;
    std::vector<BallPtr> balls;
};

// Power 0: thin white and red lines and the ghost ring; no band beside them.
TEST_P(GuideOnStage, LineModeOverTheTable) {
    layout();
    aims->setAimLayerVisible(false);
    const platform::PixelImage bare = frame();
    aimAt(kCut, 0);
    ASSERT_TRUE(billiard::gameTable().aim.isHitting);
    ASSERT_EQ(billiard::gameTable().aim.hitBallNumber, 3);
    const platform::PixelImage img = frame();
    EXPECT_FALSE(shot(img, "line").empty());

    const Vector2D start = billiard::gameTable().aim.startP, ghost = billiard::gameTable().aim.endP;
    // On the cue ball's path, between the two balls: white.
    for (double t : {0.35, 0.5, 0.65}) {
        const Rgb p = rgb(at(img, lerp(start, ghost, t)));
        EXPECT_GT(p.r, 200) << t;
        EXPECT_GT(p.g, 200) << t;
        EXPECT_GT(p.b, 200) << t;
    }
    // The struck ball's path, beyond the ball: red.
    const Rgb red = rgb(at(img, lerp(billiard::gameTable().aim.targetBallPos,
                                     billiard::gameTable().aim.targetBallVeloPos, 0.5)));
    EXPECT_GT(red.r, 170);
    EXPECT_LT(red.g, 90);
    // Eight units beside the line, where a band would lie, the table is untouched.
    EXPECT_EQ(at(img, beside(start, ghost, 8)), at(bare, beside(start, ghost, 8)));
    // The deflected cue ball, a white line past the ring.
    const Rgb deflected = rgb(at(img, lerp(ghost, aims->gLine(3).endPoint(), 0.5)));
    EXPECT_GT(deflected.r + deflected.g + deflected.b, 600);
    // The ghost ring, radius 10 about the contact, white on its rim and open in its middle.
    const Rgb rim = rgb(at(img, {ghost.x, ghost.y + 10}));
    EXPECT_GT(rim.r + rim.g + rim.b, 600);
    EXPECT_EQ(at(img, {ghost.x - 3, ghost.y}), at(bare, {ghost.x - 3, ghost.y}));
    EXPECT_TRUE(env->gameViewErrors.empty()) << env->gameViewErrors.front();
}

// Any power: ball-wide bands that lighten the table under them, white on the cue ball's path,
// red on the struck ball's.
TEST_P(GuideOnStage, BandModeOverTheTable) {
    layout();
    aims->setAimLayerVisible(false);
    const platform::PixelImage bare = frame();
    aimAt(kCut, 60);
    ASSERT_TRUE(billiard::gameTable().aim.isHitting);
    const platform::PixelImage img = frame();
    EXPECT_FALSE(shot(img, "band").empty());

    const Vector2D start = billiard::gameTable().aim.startP, ghost = billiard::gameTable().aim.endP;
    for (double off : {0.0, 8.0, -8.0}) {
        SCOPED_TRACE(off);
        const Vector2D p = beside(start, ghost, off);
        const Rgb now = rgb(at(img, p)), was = rgb(at(bare, p));
        EXPECT_GT(now.r, was.r + 40);
        EXPECT_GT(now.b, was.b + 40);
    }
    EXPECT_EQ(at(img, beside(start, ghost, 16)), at(bare, beside(start, ghost, 16))) << "a ball wide";
    const Vector2D t =
        lerp(billiard::gameTable().aim.targetBallPos, billiard::gameTable().aim.targetBallVeloPos, 0.4);
    const Rgb now = rgb(at(img, t)), was = rgb(at(bare, t));
    EXPECT_GT(now.r, was.r + 30);
    EXPECT_LE(now.g, was.g + 4);
    EXPECT_TRUE(env->gameViewErrors.empty()) << env->gameViewErrors.front();
}

// Aiming at the 8 with no ball of the group down crosses the ghost ring out in red.
TEST_P(GuideOnStage, CrossedRingOnTheEight) {
    layout();
    const auto& cue = billiard::gameTable().guideBall;
    Vector2D dir{560 - cue->positionX(), 300 - cue->positionY()};
    dir.normalise();
    cue->setVelocity(dir.x, dir.y);
    CueEngine::updateAim(billiard::gameTable(), *cue, {0, 0}, 0, PoolDatas::timerMileSec, false, false);
    ASSERT_EQ(billiard::gameTable().aim.hitBallNumber, 8);
    aims->rotationCueSpAndDrawAim({cue->positionX() + dir.x, cue->positionY() + dir.y}, 0, 10, 10, false,
                                  false, true, 0, 3, true, false);
    aims->setAimLayerVisible(true);
    const platform::PixelImage img = frame();
    EXPECT_FALSE(shot(img, "crossed").empty());
    const Rgb centre = rgb(at(img, billiard::gameTable().aim.endP));
    EXPECT_GT(centre.r, 170);
    EXPECT_LT(centre.g, 90);
}

INSTANTIATE_TEST_SUITE_P(Screens, GuideOnStage, ::testing::Values(&kPc, &kPhone),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
