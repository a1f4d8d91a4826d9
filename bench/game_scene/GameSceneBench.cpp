// Frames of the game scene at 1920 x 1080 (the PC edition's 4:3 area of 1440 x 1080), 4x AA.
// BM_GameSceneFrame: the real game's normal match scene against the computer on the player's
// break, aiming: /0 the background layer and the 3D balls alone (table, guide, balls), /1 every
// layer as the program draws it (sticks, bars, seats too). BM_GameSceneBreakFrame: the same game
// while the break rolls. The game is started once for the program and shared by these runs.
// BM_GameSceneFrame1080p: a stage built by hand with the table picture and the band-mode guide on
// the background layer, the rack of 3D balls, and (arg 1) both cue sticks in the main layer, the
// shooter's at the cue ball swinging its waiting stroke, the other at rest beside the table.
// SIGTERM (or ^C) stops the running benchmark at its next frame and ends the program cleanly.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>

#include <csignal>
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
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "billiard/view/fui/comp/lobby/RoomItem.h"
#include "billiard/view/fui/comp/lobby/RoomList.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "billiard/view/lobby/LobbyMediator.h"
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
#include "platform/gfx/Screenshot.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/ui/Button.h"

using namespace billiard;
using common::Vector2D;

namespace {

using benchtable::layTable;

// Set by SIGTERM: the running benchmark stops at its next frame, the rest are skipped and the
// game is torn down before the program ends.
volatile std::sig_atomic_t g_stop = 0;
extern "C" void onTerminate(int) {
    g_stop = 1;
}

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

// Taps an object of the main layer at its middle, as a finger does.
bool tapOn(const platform::DisplayObject* obj) {
    auto* gpu = ProxyGpuStage::instance();
    if (!gpu || !obj) return false;
    platform::Stage& stage = gpu->gpu2dMain();
    const auto b = obj->getBounds(&stage);
    const float x = b.x + b.width / 2, y = b.y + b.height / 2;
    const int64_t now = platform::MainLoop::instance().nowMs();
    stage.touchBegan(1, x, y, now);
    stage.touchEnded(1, x, y, now);
    return true;
}

// The lobby's tile of the first room against the computer, shown.
RoomItem* computerRoomTile() {
    auto* lobby = LobbyMediator::mediator();
    if (!lobby || MainMediator::currScene() != MainMediator::LOBBY) return nullptr;
    RoomList* list = lobby->uiLobby()->roomList();
    for (const auto& tile : list->tiles(RoomList::ROOMS_TYPE_ROBOT)) {
        if (tile->roomVo() && tile->roomVo()->roomType == "100101") {
            list->showRoomsByType(RoomList::ROOMS_TYPE_ROBOT);
            return tile.get();
        }
    }
    return nullptr;
}

// A new rack that the player breaks: back to the lobby when in a game, into the computer's room by
// its tile, as often as the computer gets the break.
bool newRack(orvanta::OrvantaApp& app) {
    auto& f = VarevedGameFacade::getInstance();
    for (int rack = 0; rack < 10 && !g_stop; ++rack) {
        if (MainMediator::currScene() != MainMediator::LOBBY) {
            f.sendNotification(VarevedGameFacade::CHANGE_SCENE, std::string(MainMediator::LOBBY));
            for (int t = 0; t < 5000 && MainMediator::currScene() != MainMediator::LOBBY; t += 16)
                app.advance(16);
            app.advance(500);
            f.sendNotification(VarevedGameFacade::UNSHOW_ALL_DIALOG);
        }
        RoomItem* tile = computerRoomTile();
        if (!tile) return false;
        app.advance(32);  // the tab shown and laid out
        platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
        tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile);
        for (int t = 0; t < 3000 && !MainMediator::inGameScene(); t += 16) app.advance(16);
        auto* main = MainMediator::mediator();
        for (int t = 0; t < 20000 && main && main->isDialogOpen("StartGameDialogMediator"); t += 16)
            app.advance(16);
        for (int i = 0; i < 600 && !breakReady() && !g_stop; ++i) {
            app.advance(16, 16);
            auto* game = NormalGameDataProxy::proxy();
            if (game && game->currPlayer() == 1 && game->canMoveBall()) break;  // the computer's break
        }
        if (breakReady()) {
            app.advance(300);  // the stick arrives, the bars show
            return breakReady();
        }
    }
    return false;
}

// The whole game, started once for the program: start-up alone takes seconds of frames, so every
// run and every variant shares it.
struct GameSceneFixture {
    std::unique_ptr<orvanta::OrvantaApp> app;
    std::string error;  // why there is no game

    GameSceneFixture() {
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
        app = orvanta::OrvantaApp::create(o, &why);
        if (!app) {
            error = "no window: " + why;
            return;
        }
        bool interactive = false;
        for (int t = 0; t < 20000 && !interactive && !g_stop; t += 500)
            interactive = app->runUntilInteractive(500);
        if (!interactive || !newRack(*app))
            error = g_stop ? "stopped" : "the game did not reach the player's break";
    }
    ~GameSceneFixture() {
        std::filesystem::remove_all(std::filesystem::temp_directory_path() / "orvanta_bench_game_scene");
    }
    GameSceneFixture(const GameSceneFixture&) = delete;
    GameSceneFixture& operator=(const GameSceneFixture&) = delete;
};

std::unique_ptr<GameSceneFixture> g_game;  // benchmark-local; reset by main before exit

GameSceneFixture& gameScene() {
    if (!g_game) g_game = std::make_unique<GameSceneFixture>();
    return *g_game;
}

// The guide's aim swept over the rack as a mouse does, one point a frame.
Vector2D sweptAim(int frame) {
    return {500, 150.0 + frame % 80};
}

// CPU time of every thread of the process (the rasteriser's too), in ms: on a loaded machine a
// steadier measure of the work a frame asks for than the time it takes.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void reportFrames(benchmark::State& state, const platform::GlRenderer& gl, double cpuMsAtStart) {
    const double n = static_cast<double>(state.iterations());
    if (n <= 0) return;
    state.counters["cpuMsAllThreads"] = (processCpuMs() - cpuMsAtStart) / n;
    state.counters["drawCalls"] = gl.stats().drawCalls / n;
    state.counters["uploads"] = gl.stats().uploads / n;
    state.counters["quads"] = gl.stats().quads / n;
    state.counters["fillMpx"] = gl.stats().fillPixels / n / 1e6;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}

// The shared game at the player's break (a fresh rack when asked), or null with the run skipped.
orvanta::OrvantaApp* gameAtBreak(benchmark::State& state, bool freshRack) {
    if (g_stop) {
        state.SkipWithError("stopped");
        return nullptr;
    }
    auto& game = gameScene();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return nullptr;
    }
    game.app->sdl().context().makeCurrent();
    if ((freshRack || !breakReady()) && !newRack(*game.app)) {
        state.SkipWithError("the game did not reach the player's break");
        return nullptr;
    }
    return game.app.get();
}

// True, with the run marked, once SIGTERM asked the program to stop.
bool stopAsked(benchmark::State& state) {
    if (!g_stop) return false;
    state.SkipWithError("stopped");
    return true;
}

// The real game's normal match against the computer on the player's break, the guide following
// the aim on every frame and the stick swinging its waiting stroke. Arg 0 hides the main layer
// (sticks, bars, seats and the rest of the scene's controls) for the table, balls and guide alone;
// arg 1 is the whole frame.
void BM_GameSceneFrame(benchmark::State& state) {
    auto* game = gameAtBreak(state, false);
    if (!game) return;
    auto& app = *game;
    auto& f = VarevedGameFacade::getInstance();
    platform::Stage& mainLayer = ProxyGpuStage::instance()->gpu2dMain();
    const bool full = state.range(0) != 0;
    mainLayer.setVisible(full);
    auto* gl = &app.sdl().renderer();
    int frame = 0;
    const auto aimNext = [&] {
        f.sendNotification(VarevedGameFacade::UPDATE_CUE_VELOCITY_WITH_POSITION, sweptAim(frame++));
    };
    aimNext();
    app.advance(16, 16);
    glFinish();
    gl->resetStats();
    const double cpu0 = processCpuMs();
    // The clock steps 1 ms a frame, so the turn (whose end would be a shot, its whole simulation
    // in one frame) outlasts every run; a frame draws the same whatever the step, and the stick's
    // tween still moves on every frame.
    for (auto _ : state) {
        if (stopAsked(state)) break;
        aimNext();
        app.advance(1, 1);
        glFinish();  // count the GPU's work, not just the queueing
    }
    if (!breakReady()) state.SkipWithError("the turn ended while aiming");
    // A look at the frame measured, to compare renderers by (ORVANTA_BENCH_SHOTS set).
    if (std::getenv("ORVANTA_BENCH_SHOTS"))
        app.screenshot(full ? "bench_game_scene_full" : "bench_game_scene_table");
    mainLayer.setVisible(true);
    reportFrames(state, *gl, cpu0);
}
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same game while the break rolls: 16 balls moving, the guide and the sticks away.
void BM_GameSceneBreakFrame(benchmark::State& state) {
    auto* game = gameAtBreak(state, false);
    if (!game) return;
    auto& app = *game;
    strikeBreak();
    auto* gl = &app.sdl().renderer();
    app.advance(16, 16);
    glFinish();
    gl->resetStats();
    const double cpu0 = processCpuMs();  // the re-racks are counted too
    int frames = 0, movingFrames = 0;
    for (auto _ : state) {
        if (stopAsked(state)) break;
        app.advance(16, 16);
        glFinish();
        ++frames;
        auto table = VarevedGameFacade::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME);
        if (table && table->isMoveTimerRunning()) {
            ++movingFrames;
        } else if (frames > 60) {
            // The break has come to rest: rack again, untimed.
            state.PauseTiming();
            const auto kept = gl->stats();
            if (newRack(app)) strikeBreak();
            gl->restoreStats(kept);
            frames = 0;
            state.ResumeTiming();
        }
    }
    reportFrames(state, *gl, cpu0);
    if (state.iterations() > 0)
        state.counters["rolling"] = movingFrames / static_cast<double>(state.iterations());
    newRack(app);  // leave the next benchmark a player's break
}
BENCHMARK(BM_GameSceneBreakFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0 leaves the sticks out, for their share of the frame.
void BM_GameSceneFrame1080p(benchmark::State& state) {
    if (stopAsked(state)) return;
    g_game.reset();  // the game's table is not this stage's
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
        const double cpu0 = processCpuMs();
        int i = 0;
        for (auto _ : state) {
            if (stopAsked(state)) break;
            aimAndDraw(*aims, sweptAim(i++), 60);
            stage.renderFrame(r, 1920, 1080, 16);
            glFinish();  // count the GPU's work, not just the queueing
        }
        reportFrames(state, r, cpu0);
        if (std::getenv("ORVANTA_BENCH_SHOTS"))
            platform::Screenshot::save(r.readPixels(0, 0, 1920, 1080),
                                       withSticks ? "bench_stage_sticks" : "bench_stage_table");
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

int main(int argc, char** argv) {
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_game.reset();  // the game goes before the statics it leans on
    benchmark::Shutdown();
    return g_stop ? 128 + SIGTERM : 0;
}
