/*
 * Times single calls of the collision and velocity steps, and of the deterministic sine and
 * arctangent. The ball benchmarks restore their inputs in each pass, because the calls change the
 * balls they are given.
 */
#include <benchmark/benchmark.h>

#include "billiard/ball/BallData.h"
#include "billiard/collision/Collision.h"

using namespace billiard;

namespace {

void BM_updateVelocitySliding(benchmark::State& state) {
    BallData b(1, 12);
    for (auto _ : state) {
        b.setState(BallData::nSTATE_IN_PLAY);
        b.setVelocity(612.5, -233.25);
        b.setW(4, -9, 30);
        Collision::updateVelocity(b, 0.033);
        benchmark::DoNotOptimize(b.velocityX());
    }
}
BENCHMARK(BM_updateVelocitySliding);

void BM_updateVelocityRolling(benchmark::State& state) {
    BallData b(1, 12);
    for (auto _ : state) {
        b.setState(BallData::nSTATE_IN_PLAY);
        b.setVelocity(120, 50);
        // Spin matched to the velocity over the ball's 12: 50 / 12 is about 4.17 and -120 / 12 is
        // -10, so the ball rolls without sliding.
        b.setW(50.0 / 12, -10, 0);
        Collision::updateVelocity(b, 0.033);
        benchmark::DoNotOptimize(b.velocityX());
    }
}
BENCHMARK(BM_updateVelocityRolling);

void BM_ballBallCollision(benchmark::State& state) {
    BallData a(0, 12), b(1, 12);
    for (auto _ : state) {
        a.setPosition(100, 100);
        a.setVelocity(600, 35);
        a.setW(0, -20, 12);
        // The offsets 21.5 and 10.7 put the centres about 24.02 apart, just over 12 + 12.
        b.setPosition(121.5, 110.7);
        b.setVelocity(0, 0);
        Collision::ballBallCollision(a, b);
        benchmark::DoNotOptimize(b.velocityX());
    }
}
BENCHMARK(BM_ballBallCollision);

}  // namespace

#include "common/math/DetTrig.h"

namespace {
void BM_detSin(benchmark::State& state) {
    double x = 0.7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(common::DetTrig::sin(x));
        x += 0.37;
        // Keeps x within one turn or so: 6.25 becomes 0.05.
        if (x > 6) x -= 6.2;
    }
}
BENCHMARK(BM_detSin);

void BM_detAtan2(benchmark::State& state) {
    double x = 0.7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(common::DetTrig::atan2(x, 1.3 - x));
        x += 0.37;
        if (x > 6) x -= 6.2;
    }
}
BENCHMARK(BM_detAtan2);
}  // namespace
