#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "billiard/controller/trick/simtrick/SimTrick.h"
#include "billiard/controller/trick/simtrick/TrickJudge.h"
#include "billiard/utils/GameUtils.h"

using namespace billiard;

namespace {

// The committed fifteen-ball trick and its fifteen-shot solution, as the stored strings.
struct Solution {
    int trickType = 0, shotLimit = 0;
    std::string options, ballStr, shotsStr;
};

const Solution& fifteen() {
    static const Solution s = [] {
        std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/tests/fixtures/trick/fifteen_balls_input.json");
        std::stringstream ss;
        ss << in.rdbuf();
        auto v = nlohmann::json::parse(SimTrick::run(ss.str()).out);
        auto input = nlohmann::json::parse(ss.str());
        Solution out;
        out.trickType = input["trickType"];
        out.shotLimit = input["shotLimit"];
        out.options = input["options"];
        out.ballStr = v["ballStr"];
        out.shotsStr = v["shotsStr"];
        return out;
    }();
    return s;
}

// Judging a 15-ball, 15-shot solution: the whole replay through the trick model on the headless
// table over the virtual clock.
void BM_JudgeFifteenBallsFifteenShots(benchmark::State& state) {
    const Solution& s = fifteen();
    for (auto _ : state) {
        auto r = TrickJudge::judge(s.trickType, s.shotLimit, s.options, s.ballStr, s.shotsStr);
        if (!r.solved) state.SkipWithError("the committed solution no longer solves its trick");
        benchmark::DoNotOptimize(r.gameOverType);
    }
}
BENCHMARK(BM_JudgeFifteenBallsFifteenShots)->Unit(benchmark::kMillisecond);

// The checks alone: a layout and options read, nothing played.
void BM_CheckFifteenBalls(benchmark::State& state) {
    const Solution& s = fifteen();
    for (auto _ : state) {
        auto r = TrickJudge::judge(s.trickType, s.shotLimit, s.options, s.ballStr, "");
        benchmark::DoNotOptimize(r.targetCount);
    }
}
BENCHMARK(BM_CheckFifteenBalls)->Unit(benchmark::kMicrosecond);

}  // namespace
