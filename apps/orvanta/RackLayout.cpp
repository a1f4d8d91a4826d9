/*
 * Produces the ball positions for a new game. With the physics in the build, BallUtils sets up the
 * rack and is given a random source started from the seed; otherwise, or when that yields fewer
 * than two balls, the fixed triangle stands in and the seed has no effect.
 */
#include "RackLayout.h"

#include <cmath>

#ifdef ORVANTA_HAVE_RACK
#include "billiard/ball/PoolDatas.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/IRandomSource.h"
#include "uitls/BallUtils.h"
#endif

namespace {

std::vector<RackBall> triangle() {
    // Rows from the apex at the foot spot towards the foot rail; the 8 in the middle of row 3.
    const double r = 12, dx = r * std::sqrt(3.0), apexX = 499, cy = 189;
    const int order[15] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    std::vector<RackBall> out;
    int k = 0;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i <= row; ++i) {
            // Neighbours in a row are 2r = 24 apart and rows 12 * sqrt(3) = 20.8, so balls of
            // adjoining rows touch as well: 432 + 144 = 24 * 24. The row of two gets y 177 and
            // 201.
            out.push_back({order[k++], 1, apexX + row * dx, cy + (i - row / 2.0) * 2 * r});
        }
    }
    out.push_back({0, 1, 189, 189});
    return out;
}

#ifdef ORVANTA_HAVE_RACK
class SeededRandom : public common::IRandomSource {
  public:
    // Seed 0 becomes 1, so both give the same sequence.
    explicit SeededRandom(unsigned s) : _s(s ? s : 1) {}
    double next() override {
        _s = _s * 1103515245u + 12345u;
        // Drops the low 8 bits and divides the other 24 by 2^24, giving a value from 0 up to but
        // not including 1.
        return static_cast<double>((_s >> 8) & 0xFFFFFF) / 16777216.0;
    }

  private:
    unsigned _s;
};
#endif

}  // namespace

std::vector<RackBall> rackLayout(unsigned seed) {
#ifdef ORVANTA_HAVE_RACK
    using billiard::PoolDatas;
    if (!PoolDatas::tableConfig) PoolDatas::setTableConfig(std::make_shared<billiard::Table01Config>());
    if (!PoolDatas::ballConfig) PoolDatas::setBallConfig(std::make_shared<billiard::Ball01Config>(12));
    SeededRandom rng(seed);
    billiard::BallsDataVo vo = uitls::BallUtils::init8Balls(nullptr, &rng);
    std::vector<RackBall> out;
    for (const auto& b : vo.balls)
        out.push_back({b->number(), b->renderType(), b->position().x, b->position().y});
    if (vo.guideBall) {
        out.push_back(
            {0, vo.guideBall->renderType(), vo.guideBall->position().x, vo.guideBall->position().y});
    }
    if (out.size() > 1) return out;
#else
    (void)seed;
#endif
    return triangle();
}
