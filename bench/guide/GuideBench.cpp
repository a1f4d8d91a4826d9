#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// A break's rack with the cue ball behind the head string, as the table lays it.
std::vector<BallPtr> rack() {
    std::vector<BallPtr> balls;
    int n = 1;
    for (int row = 0; row < 5; ++row) {
        for (int k = 0; k <= row; ++k, ++n) {
            auto b = std::make_shared<BallData>(n, 12);
            b->setPosition(500 + row * 20.8, 189 + (k - row / 2.0) * 24.2);
            b->setState(BallData::nSTATE_IN_PLAY);
            balls.push_back(b);
        }
    }
    auto cue = std::make_shared<BallData>(0, 12);
    cue->setPosition(180, 160);
    cue->setState(BallData::nSTATE_IN_PLAY);
    balls.push_back(cue);
    return balls;
}

void layTable() {
    PoolDatas::resetForTests();
    PoolDatas::setTableConfig(std::make_shared<Table01Config>());
    PoolDatas::setBallConfig(std::make_shared<Ball01Config>(0));
    auto balls = rack();
    PoolDatas::setBalls(balls, balls.back());
}

// Aims the cue ball at a point and predicts the shot as the table does (touch editions' step),
// every aim tool on, so the guide draws all its legs.
void predict(const Vector2D& at, int pow) {
    const auto& cue = PoolDatas::guideBall;
    Vector2D dir{at.x - cue->positionX(), at.y - cue->positionY()};
    dir.normalise();
    cue->setVelocity(dir.x, dir.y);
    CueEngine::updateAim(*cue, {0, 0}, pow, PoolDatas::timerHandSec, true, true);
}

// The redraw benches run without the atlases: no marker picture, and no need to hear it.
AimsView::Env quiet() {
    AimsView::Env env;
    env.logError = [](const std::string&) {};
    return env;
}

void draw(AimsView& v, int pow) {
    v.rotationCueSpAndDrawAim({PoolDatas::guideBall->positionX() + 1, PoolDatas::guideBall->positionY()}, pow,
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
    PoolDatas::resetForTests();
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
    PoolDatas::resetForTests();
}
BENCHMARK(BM_GuideAimAndRedraw)->Unit(benchmark::kMicrosecond);

// The background layer and the balls at 1920 x 1080 (the PC edition's 4:3 area of 1440 x 1080):
// the table picture, the band-mode guide with every leg, and the rack over it, each frame
// finished. Arg 0 hides the guide, for its share of the frame.
void BM_GuideBandFrame1080p(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::GlContextOptions o;
    o.width = 1920;
    o.height = 1080;
    o.visible = false;
    o.vsync = false;
    std::string why;
    auto ctx = platform::GlContext::create(o, &why);
    if (!ctx) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return;
    }
    platform::GlRenderer r;
    common::ScreenUtils::initScreen(1440, 1080, 96, common::ScreenUtils::CLIENT_OS_PC);
    common::A store({std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures"});
    store.startLoad();
    layTable();
    {
        const float originX = 240;
        const double F = common::ScreenUtils::scene3DFullScale();
        platform::GpuStage stage(1920, 1080);
        auto root = std::make_shared<platform::Sprite>();
        root->setX(originX);
        auto game = std::make_shared<platform::Sprite>();
        AbstractUiGame::setGameCont(*game);
        std::shared_ptr<platform::DisplayObject> table;
        if (auto tex = common::A::getTexture("imgTable000"))
            table = std::make_shared<platform::Image>(tex);
        else
            table = std::make_shared<platform::Quad>(748, 438, 0x1B7A3C);
        table->setScale(static_cast<float>(1 / F));
        table->setPosition(static_cast<float>(-30 / F), static_cast<float>(-30 / F));
        game->addChild(table);
        AimsView::Env env;
        env.clock = &stage.background().clock();
        env.logError = [](const std::string&) {};
        auto aims = std::make_shared<AimsView>(env);
        game->addChild(aims);
        root->addChild(game);
        stage.background().addChild(root);

        stage.camera().projectionHeight = common::ScreenUtils::scene3DProjectionHeight();
        stage.camera().position = {344, 210, -400};  // the 4:3 design area's camera
        stage.setViewport3D(originX, 0, 1440, static_cast<float>(common::ScreenUtils::scene3DTargetHeight()));
        GameMainView::Wiring w;
        w.logError = [](const std::string&) {};
        GameMainView view(stage.scene(), stage.background().clock(), w);
        view.init();
        view.addToStage();
        for (const auto& b : PoolDatas::balls) view.addBallView(*b);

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
        for (const auto& b : PoolDatas::balls) b->clearBallView();
    }
    PoolDatas::resetForTests();
}
BENCHMARK(BM_GuideBandFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
