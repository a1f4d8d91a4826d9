/*
 * Times the aim update at two step sizes, and the pocket power calculation, on the same kind of
 * racked table. Each benchmark owns its TableWorld and has it filled before timing starts; the
 * fixed seed repeats the rack from run to run.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/cue/CueEngine.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;

namespace {

// A racked table with the cue ball on its spot aiming slightly off the apex.
BallPtr rackedTable(TableWorld& world) {
    world.setTableConfig(std::make_shared<Table01Config>());
    world.setBallConfig(std::make_shared<Ball01Config>(0));
    common::SeededRandom rng(2026);
    BallsDataVo vo = uitls::BallUtils::init8Balls(world, nullptr, &rng);
    std::vector<BallPtr> all = vo.balls;
    // The rack comes with its cue ball held apart, so it is added here for the world's list to
    // hold it too.
    all.push_back(vo.guideBall);
    world.setBalls(all, vo.guideBall);
    vo.guideBall->setVelocity(0.9995, 0.0316);
    vo.guideBall->velocityNormalise();
    return vo.guideBall;
}

void BM_updateAim(benchmark::State& state, double step) {
    TableWorld world;
    BallPtr cue = rackedTable(world);
    for (auto _ : state) {
        CueEngine::updateAim(world, *cue, {0.1, -0.3}, 80, step, true, true);
        benchmark::DoNotOptimize(world.aim.endP.x);
    }
}
BENCHMARK_CAPTURE(BM_updateAim, pc_step_0_033, 0.033);
BENCHMARK_CAPTURE(BM_updateAim, mobile_step_0_33, 0.33);

void BM_getToPocketPow(benchmark::State& state) {
    TableWorld world;
    rackedTable(world);
    BallData striker(0, 12);
    striker.setState(BallData::nSTATE_IN_PLAY);
    for (auto _ : state) {
        // Position, velocity and both directions are set again in each pass, so a call starts from
        // the same input whatever the last one changed.
        striker.setPosition(300, 250);
        striker.setVelocity(120, -40);
        common::Vector2D dir(0.8, 0.6), tdir(0.6, 0.8);
        InPocketPow p = uitls::BallUtils::getToPocketPow(world, striker, dir, tdir, 180, 220);
        benchmark::DoNotOptimize(p.hitPow);
    }
}
BENCHMARK(BM_getToPocketPow);

}  // namespace
