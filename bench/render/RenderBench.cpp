#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../OffscreenGl.h"
#include "OrvantaApp.h"
#include "billiard/view/MainMediator.h"
#include "platform/core/Clock.h"
#include "platform/display/Quad.h"
#include "platform/display/QuadList.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/text/TtfTextEngine.h"

using namespace platform;

namespace {

// Assets are looked for in the working directory (the build folder), then beside the program.
std::string assetsDir() {
    if (const char* env = std::getenv("ORVANTA_ASSETS")) return env;
    if (std::filesystem::exists("assets/textures")) return "assets";
    if (char* base = SDL_GetBasePath()) {
        std::string p = std::string(base) + "../assets";
        SDL_free(base);
        return p;
    }
    return "assets";
}

// ORVANTA_BENCH_SAMPLES sets the multisampling asked for.
struct Gl : benchgl::OffscreenGl {
    Gl(int w, int h) : OffscreenGl(w, h, samples()) {}
    static int samples() {
        const char* ms = std::getenv("ORVANTA_BENCH_SAMPLES");
        return ms ? std::atoi(ms) : platform::GlContextOptions{}.multisamples;
    }
};

// 200 display objects over the table: panels, labels and icons as a game scene has them.
void addUi(DisplayContainer& stage) {
    for (int i = 0; i < 180; ++i) {
        auto q = std::make_shared<Quad>(40, 24, 0x202020 + static_cast<uint32_t>(i) * 0x010101);
        q->setPosition(static_cast<float>(20 + (i % 30) * 62), static_cast<float>(20 + (i / 30) * 30));
        q->setAlpha(0.8f);
        stage.addChild(q);
    }
    TextFormat f;
    f.size = 18;
    f.color = 0xE5E5E5;
    for (int i = 0; i < 20; ++i) {
        auto t = std::make_shared<TextField>(160, 30, "Player " + std::to_string(i) + "  1,234", f);
        t->setPosition(static_cast<float>(20 + (i % 10) * 180), static_cast<float>(220 + (i / 10) * 34));
        stage.addChild(t);
    }
}

void BM_TableFrame1080p(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The game as it starts: the normal match scene on the GPU stage (table, balls, sticks, seats,
    // bars), the loading screen gone, and 200 more display objects on the main layer. The virtual
    // clock leaves the frames unpaced.
    orvanta::OrvantaAppOptions o;
    o.width = 1920;
    o.height = 1080;
    o.visible = false;
    o.noNetwork = true;
    o.clock = std::make_shared<platform::VirtualClock>(0);
    o.packageDir = assetsDir();
    o.dataDir = std::filesystem::temp_directory_path() / "orvanta_bench_render";
    std::string why;
    auto app = orvanta::OrvantaApp::create(o, &why);
    if (!app) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    if (!app->runUntilInteractive(20000)) {
        state.SkipWithError("the game did not start");
        return;
    }
    if (auto* main = billiard::MainMediator::mediator()) addUi(*main->view());
    auto* gl = &app->sdl().renderer();
    app->advance(16, 16);  // the first frame lays the labels out and uploads their glyphs
    glFinish();
    gl->resetStats();
    for (auto _ : state) {
        app->advance(16, 16);
        glFinish();  // count the GPU's work, not just the queueing
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = gl->stats().drawCalls / frames;
    state.counters["uploads"] = gl->stats().uploads / frames;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// One label changing its number, as a countdown or a coin counter does every update.
void BM_TextFieldUpdate(benchmark::State& state) {
    TtfTextEngine text;
    TextEngine::setCurrent(&text);
    TextFormat f;
    f.size = 20;
    f.color = 0xFFF117;
    TextField tf(200, 30, "0", f);
    QuadList list;
    int n = 0;
    for (auto _ : state) {
        tf.setText(std::to_string(1000000 + (n++ % 5000)));
        list.clear();
        list.build(tf);
        benchmark::DoNotOptimize(list.quads.data());
    }
    TextEngine::setCurrent(nullptr);
}
BENCHMARK(BM_TextFieldUpdate)->Unit(benchmark::kMicrosecond);

// The same update drawn: layout, new glyphs uploaded when they first appear, one draw call.
void BM_TextFieldUpdateDrawn(benchmark::State& state) {
    Gl gl(256, 64);
    if (!gl.ctx) {
        state.SkipWithError(("no GL context: " + gl.why).c_str());
        return;
    }
    TtfTextEngine text;
    TextEngine::setCurrent(&text);
    TextFormat f;
    f.size = 20;
    f.color = 0xFFF117;
    TextField tf(200, 30, "0", f);
    int n = 0;
    for (auto _ : state) {
        tf.setText(std::to_string(1000000 + (n++ % 5000)));
        gl.renderer->begin(256, 64, 256, 64);
        gl.renderer->drawDisplayList(tf);
        glFinish();
    }
    TextEngine::setCurrent(nullptr);
}
BENCHMARK(BM_TextFieldUpdateDrawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Flattening a 200-object tree into quads, the CPU side of every 2D frame.
void BM_FlattenDisplayList(benchmark::State& state) {
    Stage stage(1920, 1080);
    for (int i = 0; i < 200; ++i) {
        auto q = std::make_shared<Quad>(10, 10);
        q->setPosition(static_cast<float>(i), static_cast<float>(i));
        q->setRotation(static_cast<float>(i) * 0.01f);
        stage.addChild(q);
    }
    QuadList list;
    for (auto _ : state) {
        list.clear();
        list.build(stage);
        benchmark::DoNotOptimize(list.quads.data());
    }
}
BENCHMARK(BM_FlattenDisplayList)->Unit(benchmark::kMicrosecond);

}  // namespace
