// The game's start-up as a player meets it: the program started offscreen with --startup-report,
// from an empty data folder (first start: the packaged files are read and stored) or from the
// stored copies of an earlier start. Each run's own measures come back as counters: readyMs,
// firstSceneMs and interactiveMs (the first frame without the loading screen, which leaves 500 ms
// after the first scene), in milliseconds of the program's clock; cpuMs, the user and system time
// of the whole process (the software GL driver's threads included), and maxRssMB, the largest
// resident size of any run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Report {
    bool ok = false;
    nlohmann::json json;
    double cpuMs = 0;
};

double childCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double childMaxRssMB() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss / 1024.0;
}

Report runOnce(const fs::path& data, const std::string& edition) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORVANTA_DATA_DIR='" +
                            data.string() + "' ORVANTA_KEY_FILE='" + (data / "store.key").string() + "' '" +
                            std::string(ORVANTA_BIN_DIR) + "/orvanta' --edition " + edition +
                            " --startup-report 2>/dev/null";
    Report r;
    const double cpu0 = childCpuMs();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int st = pclose(p);
    r.cpuMs = childCpuMs() - cpu0;
    r.json = nlohmann::json::parse(out, nullptr, false);
    r.ok = WIFEXITED(st) && WEXITSTATUS(st) == 0 && !r.json.is_discarded();
    return r;
}

void addCounters(benchmark::State& state, double ready, double scene, double interactive, double cpu) {
    const double n = static_cast<double>(state.iterations());
    state.counters["readyMs"] = ready / n;
    state.counters["firstSceneMs"] = scene / n;
    state.counters["interactiveMs"] = interactive / n;
    state.counters["cpuMs"] = cpu / n;
    state.counters["maxRssMB"] = childMaxRssMB();
}

void run(benchmark::State& state, bool first) {
    const std::string edition = state.range(0) == 0 ? "pc" : "phone";
    const fs::path data = fs::path(ORVANTA_BENCH_DATA_DIR) / (first ? "first" : "again") / edition;
    if (!first) {
        fs::remove_all(data);
        fs::create_directories(data);
        if (!runOnce(data, edition).ok) {
            state.SkipWithError("the game did not start");
            return;
        }
    }
    double ready = 0, scene = 0, interactive = 0, cpu = 0;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            fs::remove_all(data);
            fs::create_directories(data);
            state.ResumeTiming();
        }
        Report r = runOnce(data, edition);
        if (!r.ok) {
            state.SkipWithError("the game did not start");
            return;
        }
        ready += r.json.value("readyMs", 0.0);
        scene += r.json.value("firstSceneMs", 0.0);
        interactive += r.json.value("interactiveMs", 0.0);
        cpu += r.cpuMs;
    }
    addCounters(state, ready, scene, interactive, cpu);
}

void BM_FirstStart(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_FirstStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Start(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_Start)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
