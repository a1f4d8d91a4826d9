/*
 * Times ball drawing at two levels: one ball turned and drawn into a bitmap through BallRender,
 * and a whole GL frame of 16 balls on a hidden context. In the scene run the balls get their views
 * once, then each timed pass updates them, renders the stage and waits for the GPU. The shared
 * game table is forgotten before and after that run, so neither side inherits the other's table.
 */
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../OffscreenGl.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/ball/BallRender.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/GpuStage.h"

using namespace billiard;

namespace {

// One drawing of the device speed test: the 8-ball at radius 12 under a turn, vector variant.
void BM_RenderBall2(benchmark::State& state) {
    BallRender render(View3DUtils::libraryFolder(View3DUtils::defaultLibraryDir()),
                      [](const std::string&) {});
    render.setRadius(12);
    const BallBitmap& eight = render.getBallData(8);
    const auto turn = BallRender::randomTurn(0.37, 0.81);
    BallBitmap target(24, 24);
    // 576 is 24 x 24, one entry for each target pixel; allocated here so the loop times the
    // drawing alone.
    std::vector<std::uint32_t> vec(576);
    for (auto _ : state) {
        render.renderBall2(eight.pixels(), eight.width() / 2, vec, target.rect(), target, turn, 1, 1);
        benchmark::DoNotOptimize(target.pixels().data());
    }
}
BENCHMARK(BM_RenderBall2)->Unit(benchmark::kMicrosecond);

// The ball scene alone at 1920 x 1080: 16 balls of a break with shadows and highlights, rolling.
void BM_BallSceneFrame1080p(benchmark::State& state) {
    benchgl::OffscreenGl offscreen(1920, 1080);
    if (!offscreen) {
        state.SkipWithError(offscreen.error().c_str());
        return;
    }
    // The renderer is made only when the context is, so this dereference has to follow the check
    // above.
    platform::GlRenderer& r = *offscreen.renderer;
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    {
        platform::GpuStage stage(1920, 1080);
        stage.camera().projectionHeight = 600;
        stage.camera().position = {343, 210, -400};  // the 16:10 pad's camera
        GameMainView::Wiring w;
        w.logError = [](const std::string&) {};
        GameMainView view(stage.scene(), stage.background().clock(), w);
        view.init();
        view.addToStage();
        std::vector<BallPtr> balls;
        for (int i = 0; i < 16; ++i) {
            auto b = std::make_shared<BallData>(i, 12);
            // Ball 0 lies at (80, 100), ball 4 at (224, 148) and ball 15 at (620, 100); steps of
            // 36 in x keep balls of radius 12 apart.
            b->setPosition(80 + 36 * i, 100 + 12 * (i % 5));
            b->setW(3, -2, 0.5);
            view.addBallView(*b);
            balls.push_back(b);
        }
        stage.renderFrame(r, 1920, 1080, 16);  // first frame uploads the textures
        glFinish();
        r.resetStats();
        for (auto _ : state) {
            for (auto& b : balls) b->updateVisualBall();
            stage.renderFrame(r, 1920, 1080, 16);
            glFinish();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["drawCalls"] = r.stats().drawCalls / frames;
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
        // Detaches the balls while the view and the stage still exist; both go at the end of this
        // block.
        for (auto& b : balls) b->clearBallView();
    }
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
}
BENCHMARK(BM_BallSceneFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
