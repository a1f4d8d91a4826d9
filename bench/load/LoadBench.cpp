// The main asset library as start-up loads it: the manifest, the ball pictures and the game
// sounds, read a chunk per frame and decoded into the class space.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/load/ObjectPool.h"
#include "platform/core/MainLoop.h"

namespace {

void BM_LoadMainLibrary(benchmark::State& state) {
    const size_t bytesPerFrame = static_cast<size_t>(state.range(0));
    int64_t frames = 0;
    for (auto _ : state) {
        auto clock = std::make_shared<platform::VirtualClock>(0);
        platform::MainLoop loop(clock);
        common::ObjectPool::Options o;
        o.packageFolder = ORVANTA_BUILD_ASSETS_DIR;
        o.bytesPerFrame = bytesPerFrame;
        std::string error;
        o.errorLog = [&](const std::string& line) { error = line; };
        common::ObjectPool pool(loop, o);
        bool done = false;
        pool.loadByUrl(
            "libs/main.lib",
            [&](const platform::DisplayObjectPtr&, const common::ZDVLoadRequest&) { done = true; }, {},
            [&](const common::ZDVLoadRequest&) { done = true; });
        while (!done) {
            loop.runFrame();
            ++frames;
        }
        if (!error.empty()) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(pool.classSpace().size());
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadMainLibrary)->Arg(64 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
