/*
 * Times whole simulated shots run through SimCollisionEngine, one as a break from the rack and one
 * into the layout that break leaves. Both build a seeded rack on their own TableWorld before the
 * timed loop, so setup stays out of the measurement. The second also plays the break untimed and
 * makes sure a ball numbered 0 is present before aiming from it.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;

namespace {

// The configs go in before init8Balls builds balls in the world. Numbers and positions are copied
// out first, so the balls can then be released and the layout outlives them.
std::vector<BallSimpleDataVo> rackLayout(TableWorld& world) {
    world.setTableConfig(std::make_shared<Table01Config>());
    world.setBallConfig(std::make_shared<Ball01Config>(0));
    // A fixed seed gives each run the same generator, so timings stay comparable.
    common::SeededRandom rng(2026);
    BallsDataVo vo = uitls::BallUtils::init8Balls(world, nullptr, &rng);
    std::vector<BallSimpleDataVo> out;
    for (auto& b : vo.balls) out.push_back({b->number(), 1, 1, b->positionX(), b->positionY()});
    out.push_back({0, 1, 1, 162, 189});
    world.releaseBallDatas(vo.balls);
    world.releaseBallData(vo.guideBall);
    return out;
}

// The contact point is the same for every shot; callers vary only position, direction and power.
HittingBallVo record(double x, double y, double dx, double dy, int power) {
    HittingBallVo r;
    r.guideBallPosition = {x, y};
    r.velocity = {dx, dy};
    r.power = power;
    r.guideBallPoint = {0.05, -0.3};
    return r;
}

// A full-power break from the rack until every ball rests.
void BM_breakToRest(benchmark::State& state) {
    TableWorld world;
    const auto layout = rackLayout(world);
    const std::vector<HittingBallVo> shots = {record(162, 190.5, 1, 0, 150)};
    for (auto _ : state) {
        SimRunResult r = SimCollisionEngine::run(world, layout, shots);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.balls.data());
    }
}
BENCHMARK(BM_breakToRest)->Unit(benchmark::kMicrosecond);

// A medium shot into an open layout after the break.
void BM_typicalShot(benchmark::State& state) {
    TableWorld world;
    const auto layout = rackLayout(world);
    auto after = SimCollisionEngine::run(world, layout, {record(162, 190.5, 1, 0, 150)}).balls;
    bool hasCue = false;
    for (auto& b : after) hasCue = hasCue || b.number == 0;
    if (!hasCue) {
        // The break dropped the cue ball: ball in hand on a free spot.
        after.push_back({0, 1, 1, 313, 193});
        // The balls must exist in the world before the guide ball can be moved; its final position
        // is then copied back into the row just added.
        uitls::BallUtils::initBallsFromBallSimpleDatas(world, after);
        uitls::BallUtils::moveBallVaildPosition(world, *world.guideBall);
        after.back().positionX = world.guideBall->positionX();
        after.back().positionY = world.guideBall->positionY();
        world.releaseAllBalls();
    }
    // A row numbered 0 exists by now, so these starting values are always replaced.
    double cx = 162, cy = 189;
    for (auto& b : after)
        if (b.number == 0) {
            cx = b.positionX;
            cy = b.positionY;
        }
    // The direction has length 1 (0.36 + 0.64), like the break's (1, 0), so only power, 60 against
    // 150, differs in size.
    const std::vector<HittingBallVo> shots = {record(cx, cy, 0.6, 0.8, 60)};
    for (auto _ : state) {
        SimRunResult r = SimCollisionEngine::run(world, after, shots);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.balls.data());
    }
}
BENCHMARK(BM_typicalShot)->Unit(benchmark::kMicrosecond);

}  // namespace
