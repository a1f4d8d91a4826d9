/*
 * Times reading a stored game review and building the play record of a clip late in it. Both
 * benchmarks take the same generated review, made once from a fixed seed and kept constant, and
 * work on copies of it. The second one reads the detail before timing, so its figure covers only
 * the play record.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;

namespace {

constexpr int SHOTS = 250;
// The clip names this shot and the next, so it must stay below SHOTS.
constexpr int CLIP_START = 200;

// A stored review of 250 shots from a rack: gentle strokes all round the table, a run on 200-201.
const GameReviewFullVo& storedReview() {
    // Built by the first caller and shared afterwards. The order of the random draws (rack, then
    // power, angle and position for each shot) decides the data, so moving a draw changes what is
    // measured.
    static const GameReviewFullVo vo = [] {
        TableWorld world;
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
        common::SeededRandom rng(2026);
        BallsDataVo rack = uitls::BallUtils::init8Balls(world, nullptr, &rng);
        std::vector<BallSimpleDataVo> layout;
        for (auto& b : rack.balls) layout.push_back({b->number(), 1, 1, b->positionX(), b->positionY()});
        // The cue ball goes in as number 0 at a fixed place; the position the rack gave it is not
        // used.
        layout.push_back({0, 1, 1, 162, 189});
        // The layout already holds copies of numbers and positions, so the balls can go back to
        // the world.
        world.releaseBallDatas(rack.balls);
        world.releaseBallData(rack.guideBall);
        std::vector<HittingBallVo> shots;
        for (int i = 0; i < SHOTS; ++i) {
            HittingBallVo h;
            h.plyaerId = i % 2;
            h.power = 20 + static_cast<int>(rng.next() * 60);
            const double a = rng.next() * 6.283185307179586;
            h.velocity = {std::cos(a), std::sin(a)};
            h.guideBallPosition = {80 + rng.next() * 100, 60 + rng.next() * 260};
            h.hitBallCount = static_cast<std::uint32_t>(i + 1);
            shots.push_back(h);
        }
        GameReviewFullVo d;
        d.id = 1;
        d.gameDatas = GameUtils::getBallsStr(layout) + ":" + GameUtils::getHittingBallStr(shots) + ":";
        // Gives "250:1:1:0::200#201#0#2#2", with the clip's two shots after the empty field.
        d.specDatas = std::to_string(SHOTS) + ":1:1:0::" + std::to_string(CLIP_START) + "#" +
                      std::to_string(CLIP_START + 1) + "#0#2#2";
        return d;
    }();
    return vo;
}

// Reading the stored texts of the review into its detail.
void BM_readReviewDetail(benchmark::State& state) {
    const GameReviewFullVo& stored = storedReview();
    for (auto _ : state) {
        // A new record for each pass, with only the texts copied, so that no detail from an
        // earlier pass is there to reuse.
        GameReviewFullVo d;
        d.gameDatas = stored.gameDatas;
        d.specDatas = stored.specDatas;
        benchmark::DoNotOptimize(ReviewUtils::genReviewDetail(d));
    }
}
BENCHMARK(BM_readReviewDetail)->Unit(benchmark::kMillisecond);

// The play record of the clip at shot 200: 199 earlier shots simulated for its start layout.
void BM_clipPlayRecordAtShot200(benchmark::State& state) {
    const GameReviewFullVo& stored = storedReview();
    auto read = std::make_shared<GameReviewFullVo>(stored);
    if (!ReviewUtils::genReviewDetail(*read)) state.SkipWithError("the review does not read");
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass gets its own copy of the read record, made with the clock paused, so nothing a
        // call stores in it can shorten the next.
        auto d = std::make_shared<GameReviewFullVo>(*read);
        state.ResumeTiming();
        auto play = ReviewUtils::getReviewPlayVo(d, false, ReviewUtils::_CLIP_ID_ADD_COMBO);
        // A clip starting at another shot would need a different amount of simulation, so the
        // figure counts only if the start is shot 200.
        if (!play || play->clipVo.startShot != CLIP_START) state.SkipWithError("the clip fell back");
        benchmark::DoNotOptimize(play);
    }
}
BENCHMARK(BM_clipPlayRecordAtShot200)->Unit(benchmark::kMillisecond);

}  // namespace
