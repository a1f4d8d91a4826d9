// Frames of the game scene at 1920 x 1080 with both cue sticks in the main layer: the table and
// the rack, the shooter's stick at the cue ball swinging its waiting stroke (a tween on every
// frame), the other at rest beside the table.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "RackLayout.h"
#include "TableScene.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/display/FrameClock.h"
#include "platform/display/QuadList.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"

using namespace billiard;

namespace {

// Assets are looked for in the working directory (the build folder), then beside the program.
std::string assetsDir() {
    // The variable wins over both searches and is returned without a check that the folder exists.
    if (const char* env = std::getenv("ORVANTA_ASSETS")) return env;
    if (std::filesystem::exists("assets/textures")) return "assets";
    // SDL's base path ends in a separator, so "../assets" joins directly: /x/build/bench/ gives
    // /x/build/bench/../assets. The caller owns the returned string, hence the copy before
    // SDL_free.
    if (char* base = SDL_GetBasePath()) {
        std::string p = std::string(base) + "../assets";
        SDL_free(base);
        return p;
    }
    return "assets";
}

// Sets up in a fixed order: context, renderer, scene, screen size, textures, then the sticks that
// rely on them. A missing context or cue picture skips the run with an error instead of timing an
// incomplete frame.
void BM_FrameWithBothSticks1080p(benchmark::State& state) {
    const int w = 1920, h = 1080;
    // Must come before the context is created, since SDL picks its driver when video starts; a
    // driver already chosen in the environment is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::GlContextOptions o;
    o.width = w;
    o.height = h;
    o.visible = false;
    o.vsync = false;
    if (const char* ms = std::getenv("ORVANTA_BENCH_SAMPLES")) o.multisamples = std::atoi(ms);
    std::string why;
    auto ctx = platform::GlContext::create(o, &why);
    if (!ctx) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return;
    }
    platform::GlRenderer renderer;

    TableScene scene;
    std::string problems;
    scene.build(assetsDir(), w, h, &problems);
    scene.setBalls(rackLayout(5));
    const TableScene::GameArea area = TableScene::gameArea(w, h);
    // Takes the game area's size, not the window's, and comes before tableScale() is read for the
    // stick's position.
    common::ScreenUtils::initScreen(area.width, area.height, 96, common::ScreenUtils::CLIENT_OS_PC);
    common::A store({assetsDir() + "/textures"});
    store.startLoad();
    if (!common::A::getTexture(CueSiteComp::cuePictureName(CueSiteComp::DEFAULT_CUE_ID))) {
        state.SkipWithError("no cue picture in the built atlases");
        return;
    }

    auto clock = std::make_shared<platform::VirtualClock>(0);
    // Only supplies the timers here: nothing steps this loop, and the sticks take their time from
    // the main layer's clock.
    platform::MainLoop loop(clock);
    auto gameCont = std::make_shared<platform::Sprite>();
    AbstractUiGame::setGameCont(*gameCont);
    // Adds the area's offset to the x the container already has, so that earlier placement is
    // kept.
    gameCont->setX(gameCont->x() + static_cast<float>(area.x));
    scene.main().addChild(gameCont);
    CueSiteComp::Env env;
    env.clock = &scene.main().clock();
    env.timers = &loop.timers();
    env.notify = [](const std::string&, std::any) {};
    auto cues = std::make_shared<CuesView>(env);
    gameCont->addChild(cues);
    const double s = common::ScreenUtils::tableScale();
    cues->seat1().setCueType("cue0");
    cues->seat2().setCueType("cue0");
    cues->seat1().startMoveCubToTable(180 * s, 189 * s, 0.2);
    // 40 frames of 16 ms make 640 ms of scene time, run before the waiting stroke starts.
    for (int i = 0; i < 40; ++i) scene.render(renderer, w, h, 16);  // glide in; textures uploaded
    cues->seat1().startCueWaveInTween(60);
    glFinish();
    // Drops the warm-up frames from the totals, so the division by the iterations below gives a
    // true average per frame.
    renderer.resetStats();

    for (auto _ : state) {
        scene.render(renderer, w, h, 16);
        glFinish();  // count the GPU's work, not just the queueing
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = renderer.stats().drawCalls / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // A single reading after the last frame, not an average: it shows which state the stick was in
    // when the timing ended.
    state.counters["stickState"] = cues->seat1().state();
}
// Wall time includes the waits in glFinish, which the thread's CPU time could leave out.
BENCHMARK(BM_FrameWithBothSticks1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side of one stick's frame: its tween advanced and its tree flattened.
void BM_StickTweenFrame(benchmark::State& state) {
    common::ScreenUtils::initScreen(960, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
    auto clock = std::make_shared<platform::VirtualClock>(0);
    platform::MainLoop loop(clock);
    // Declared before the sticks, as the loop is, because they hold pointers to both and must be
    // destroyed first.
    platform::FrameClock frames;
    CueSiteComp::Env env;
    env.clock = &frames;
    env.timers = &loop.timers();
    env.notify = [](const std::string&, std::any) {};
    // Builds the stick from empty sprites, so this run needs neither textures nor a GL context.
    env.getCueSprite = [](const std::string&) {
        auto spr = std::make_shared<platform::Sprite>();
        spr->addChild(std::make_shared<platform::Sprite>());
        return spr;
    };
    CuesView cues(env);
    cues.seat1().setCueType("cue0");
    cues.seat1().startMoveCubToTable(100, 100, 0);
    // No stage drives this clock, so one 700 ms step moves the tweens on before the stroke begins.
    frames.advance(700);
    cues.seat1().startCueWaveInTween(60);
    platform::QuadList list;
    for (auto _ : state) {
        frames.advance(16);
        // Emptied on every pass, so each build flattens the same tree into a fresh list.
        list.clear();
        list.build(cues);
        benchmark::DoNotOptimize(list.quads.data());
    }
}
BENCHMARK(BM_StickTweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
