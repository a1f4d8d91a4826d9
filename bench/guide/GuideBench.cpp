#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../OffscreenGl.h"
#include "../TableStage.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/GpuStage.h"

using namespace billiard;
using common::Vector2D;

namespace {

using benchtable::layTable;

// Aims the cue ball at a point and predicts the shot as the table does (touch editions' step),
// every aim tool on, so the guide draws all its legs.
void predict(const Vector2D& at, int pow) {
    const auto& cue = billiard::gameTable().guideBall;
    Vector2D dir{at.x - cue->positionX(), at.y - cue->positionY()};
    dir.normalise();
    cue->setVelocity(dir.x, dir.y);
    CueEngine::updateAim(billiard::gameTable(), *cue, {0, 0}, pow, PoolDatas::timerHandSec, true, true);
}

// The redraw benches run without the atlases: no marker picture, and no need to hear it.
AimsView::Env quiet() {
    AimsView::Env env;
    env.logError = [](const std::string&) {};
    return env;
}

void draw(AimsView& v, int pow) {
    v.rotationCueSpAndDrawAim(
        {billiard::gameTable().guideBall->positionX() + 1, billiard::gameTable().guideBall->positionY()}, pow,
        500, 500, true, true, true, 0, 3, true, false);
}

// One redraw of the guide from a prediction already made: what every touch move costs on top of
// the prediction. Arg: 0 lines (no power), 1 bands.
void BM_GuideRedraw(benchmark::State& state) {
    common::ScreenUtils::initScreen(1024, 768, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
    layTable();
    const int pow = state.range(0) ? 60 : 0;
    predict({500, 185}, pow);
    AimsView v(quiet());
    for (auto _ : state) {
        draw(v, pow);
        benchmark::DoNotOptimize(v.gLine(0).imageWidth());
    }
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
}
BENCHMARK(BM_GuideRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A touch move while aiming: the prediction and the redraw, the aim sweeping across the rack.
void BM_GuideAimAndRedraw(benchmark::State& state) {
    common::ScreenUtils::initScreen(1024, 768, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
    layTable();
    AimsView v(quiet());
    int i = 0;
    for (auto _ : state) {
        const Vector2D at{500, 120.0 + (i++ % 140)};
        predict(at, 60);
        draw(v, 60);
    }
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
}
BENCHMARK(BM_GuideAimAndRedraw)->Unit(benchmark::kMicrosecond);

// The background layer and the balls at 1920 x 1080 (the PC edition's 4:3 area of 1440 x 1080):
// the table picture, the band-mode guide with every leg, and the rack over it, each frame
// finished. Arg 0 hides the guide, for its share of the frame.
void BM_GuideBandFrame1080p(benchmark::State& state) {
    benchgl::OffscreenGl offscreen(1920, 1080);
    if (!offscreen) {
        state.SkipWithError(offscreen.error().c_str());
        return;
    }
    platform::GlRenderer& r = *offscreen.renderer;
    common::ScreenUtils::initScreen(1440, 1080, 96, common::ScreenUtils::CLIENT_OS_PC);
    common::A store({std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures"});
    store.startLoad();
    layTable();
    {
        benchtable::TableStage table;
        auto& stage = table.stage;
        auto* aims = table.aims.get();

        predict({500, 185}, 60);
        draw(*aims, 60);
        const bool withGuide = state.range(0) != 0;
        aims->setAimLayerVisible(withGuide);
        if (withGuide) aims->showHitTipsByBallNumbers({1, 2, 3, 4, 5, 6, 7});
        stage.renderFrame(r, 1920, 1080, 16);  // the first frame uploads the textures
        glFinish();
        r.resetStats();
        int i = 0;
        for (auto _ : state) {
            predict({500, 150.0 + (i++ % 80)}, 60);
            draw(*aims, 60);
            stage.renderFrame(r, 1920, 1080, 16);
            glFinish();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["drawCalls"] = r.stats().drawCalls / frames;
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    }
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
}
BENCHMARK(BM_GuideBandFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
