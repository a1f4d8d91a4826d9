// Frames of the game scene at 1920 x 1080 (the PC edition's 4:3 area of 1440 x 1080).
// BM_GameSceneFrame: the real game's normal match scene against the computer, its 16 balls in a
// break, every layer drawn as the program draws it. BM_GameSceneFrame1080p: the table picture with
// the band-mode guide on the background layer, the rack of 3D balls, and both cue sticks in the
// main layer, the shooter's at the cue ball swinging its waiting stroke (a tween on every frame),
// the other at rest beside the table.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../OffscreenGl.h"
#include "../TableStage.h"
#include "OrvantaApp.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/display/FrameClock.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/QuadList.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/GpuStage.h"
#include "platform/sdl/SdlPlatform.h"

using namespace billiard;
using common::Vector2D;

namespace {

using benchtable::layTable;

// Aims the cue ball at a point and predicts the shot as the touch editions do, every aim tool on,
// and draws the guide's bands for it.
void aimAndDraw(AimsView& aims, const Vector2D& at, int pow) {
    const auto& cue = billiard::gameTable().guideBall;
    Vector2D dir{at.x - cue->positionX(), at.y - cue->positionY()};
    dir.normalise();
    cue->setVelocity(dir.x, dir.y);
    CueEngine::updateAim(billiard::gameTable(), *cue, {0, 0}, pow, PoolDatas::timerHandSec, true, true);
    aims.rotationCueSpAndDrawAim({cue->positionX() + dir.x, cue->positionY() + dir.y}, pow, 500, 500, true,
                                 true, true, 0, 3, true, false);
}

// The player may break: the own turn of a fresh rack, the cue at the table.
bool breakReady() {
    auto* game = NormalGameDataProxy::proxy();
    auto table = VarevedGameFacade::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME);
    return game && table && game->currPlayer() == 0 && game->canMoveBall() && !game->inHittingBall() &&
           game->getTotalHittingBallCount() <= 1 && table->gameTop() && !table->isMoveTimerRunning() &&
           table->cuesView() && billiard::gameTable().guideBall;
}

// The break as the cue controls commit it: at the apex ball, full power.
void strikeBreak() {
    auto& f = VarevedGameFacade::getInstance();
    auto table = f.retrieveMediatorAs<TableMediator>(TableMediator::NAME);
    f.sendNotification(VarevedGameFacade::UPDATE_CUE_VELOCITY_WITH_POSITION,
                       billiard::gameTable().balls.front()->positionClone());
    f.sendNotification(VarevedGameFacade::UPDATE_CUE_POWER_AND_VIEW, 100);
    HittingBallVo vo = table->hitBallVoClone();
    vo.guideBallPosition = billiard::gameTable().guideBall->positionClone();
    vo.velocity = billiard::gameTable().guideBall->velocityClone();
    f.sendNotification(VarevedGameFacade::SET_HIT_BALL_VO, vo);
    f.sendNotification(VarevedGameFacade::START_HITTING_BALL, 0);
}

// A new rack that the player breaks: back to the lobby, which starts the next local game, as
// often as the computer gets the break.
bool newRack(orvanta::OrvantaApp& app) {
    for (int rack = 0; rack < 20; ++rack) {
        VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::CHANGE_SCENE,
                                                          std::string(MainMediator::LOBBY));
        for (int i = 0; i < 400 && !breakReady(); ++i) {
            app.advance(16, 16);
            auto* game = NormalGameDataProxy::proxy();
            if (game && game->currPlayer() == 1 && game->canMoveBall()) break;  // the computer's break
        }
        if (breakReady()) return true;
    }
    return false;
}

void BM_GameSceneFrame(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);
    orvanta::OrvantaAppOptions o;
    o.width = 1920;
    o.height = 1080;
    o.visible = false;
    o.noNetwork = true;
    o.clock = std::make_shared<platform::VirtualClock>(0);  // frames follow each other unpaced
    o.packageDir = ORVANTA_BUILD_ASSETS_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / "orvanta_bench_game_scene";
    std::filesystem::remove_all(o.dataDir);
    std::string why;
    auto app = orvanta::OrvantaApp::create(o, &why);
    if (!app) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    if (!app->runUntilInteractive(20000) || !newRack(*app)) {
        state.SkipWithError("the game did not reach the player's break");
        return;
    }
    strikeBreak();
    auto* gl = &app->sdl().renderer();
    app->advance(16, 16);
    glFinish();
    gl->resetStats();
    int frames = 0, movingFrames = 0;
    for (auto _ : state) {
        app->advance(16, 16);
        glFinish();  // count the GPU's work, not just the queueing
        ++frames;
        auto table = VarevedGameFacade::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME);
        if (table && table->isMoveTimerRunning()) {
            ++movingFrames;
        } else if (frames > 60) {
            // The break has come to rest: rack again, untimed.
            state.PauseTiming();
            if (newRack(*app)) strikeBreak();
            frames = 0;
            state.ResumeTiming();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = gl->stats().drawCalls / n;
    state.counters["rolling"] = movingFrames / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0 leaves the sticks out, for their share of the frame.
void BM_GameSceneFrame1080p(benchmark::State& state) {
    benchgl::OffscreenGl offscreen(1920, 1080);
    if (!offscreen) {
        state.SkipWithError(offscreen.error().c_str());
        return;
    }
    platform::GlRenderer& r = *offscreen.renderer;
    common::ScreenUtils::initScreen(1440, 1080, 96, common::ScreenUtils::CLIENT_OS_PC);
    common::A store({std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures"});
    store.startLoad();
    if (!common::A::getTexture(CueSiteComp::cuePictureName(CueSiteComp::DEFAULT_CUE_ID))) {
        state.SkipWithError("no cue picture in the built atlases");
        return;
    }
    layTable();
    const bool withSticks = state.range(0) != 0;
    {
        auto clock = std::make_shared<platform::VirtualClock>(0);
        platform::MainLoop loop(clock);
        benchtable::TableStage table;
        auto& stage = table.stage;
        auto* aims = table.aims.get();
        const float originX = benchtable::TableStage::ORIGIN_X;

        // Main layer: the scene's game container with both sticks.
        auto mainRoot = std::make_shared<platform::Sprite>();
        mainRoot->setX(originX);
        auto mainGame = std::make_shared<platform::Sprite>();
        AbstractUiGame::setGameCont(*mainGame);
        mainRoot->addChild(mainGame);
        stage.main().addChild(mainRoot);
        CueSiteComp::Env cueEnv;
        cueEnv.clock = &stage.main().clock();
        cueEnv.timers = &loop.timers();
        cueEnv.notify = [](const std::string&, std::any) {};
        auto cues = std::make_shared<CuesView>(cueEnv);
        if (withSticks) mainGame->addChild(cues);
        cues->seat1().setCueType("cue0");
        cues->seat2().setCueType("cue0");
        aims->setCurrCueSiteComp(&cues->seat1());

        aimAndDraw(*aims, {500, 185}, 60);
        aims->setAimLayerVisible(true);
        aims->showHitTipsByBallNumbers({1, 2, 3, 4, 5, 6, 7});
        aims->updateCuePosition();
        cues->seat1().startMoveCubToTable(aims->getCuePositionX(), aims->getCuePositionY(),
                                          aims->getCueRotation());
        for (int i = 0; i < 40; ++i) stage.renderFrame(r, 1920, 1080, 16);  // glide in; textures uploaded
        cues->seat1().startCueWaveInTween(60);
        glFinish();
        r.resetStats();
        int i = 0;
        for (auto _ : state) {
            aimAndDraw(*aims, {500, 150.0 + (i++ % 80)}, 60);
            stage.renderFrame(r, 1920, 1080, 16);
            glFinish();  // count the GPU's work, not just the queueing
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["drawCalls"] = r.stats().drawCalls / frames;
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    }
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
}
BENCHMARK(BM_GameSceneFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side of one stick's frame: its tween advanced and its tree flattened.
void BM_StickTweenFrame(benchmark::State& state) {
    common::ScreenUtils::initScreen(960, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
    auto clock = std::make_shared<platform::VirtualClock>(0);
    platform::MainLoop loop(clock);
    platform::FrameClock frames;
    CueSiteComp::Env env;
    env.clock = &frames;
    env.timers = &loop.timers();
    env.notify = [](const std::string&, std::any) {};
    env.getCueSprite = [](const std::string&) {
        auto spr = std::make_shared<platform::Sprite>();
        spr->addChild(std::make_shared<platform::Quad>(64, 512, 0xD9B27A));
        return spr;
    };
    CuesView cues(env);
    cues.seat1().setCueType("cue0");
    cues.seat1().startMoveCubToTable(100, 100, 0);
    frames.advance(700);
    cues.seat1().startCueWaveInTween(60);
    platform::QuadList list;
    for (auto _ : state) {
        frames.advance(16);
        list.clear();
        list.build(cues);
        benchmark::DoNotOptimize(list.quads.data());
    }
}
BENCHMARK(BM_StickTweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
