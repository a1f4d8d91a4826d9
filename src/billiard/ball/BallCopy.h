#pragma once

#include <optional>

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableWorld.h"

namespace billiard {

// What source.clone(world) gives, without a trip through the free lists where the copy is
// provably the same (a numbered ball while the lists hold its radius only); else a pool copy,
// given back when this goes.
class BallCopy {
  public:
    // Whether the copy of `source` is made outside the free lists.
    static bool isPlain(const TableWorld& world, const BallData& source) {
        return source.renderType() == BallData::RENDER_TYPE_NORMAL && world.freeRadiusIs(source.radius());
    }

    BallCopy(TableWorld& world, const BallData& source) : world_(world) {
        if (isPlain(world, source)) {
            ball_ = &own_.emplace(BallData::CopyTag{}, source);
        } else {
            pooled_ = source.clone(world);
            ball_ = pooled_.get();
        }
    }
    ~BallCopy() {
        if (pooled_) world_.releaseBallData(pooled_);
    }
    BallCopy(const BallCopy&) = delete;
    BallCopy& operator=(const BallCopy&) = delete;

    BallData& operator*() const { return *ball_; }
    BallData* operator->() const { return ball_; }
    BallData* get() const { return ball_; }

  private:
    TableWorld& world_;
    BallPtr pooled_;
    std::optional<BallData> own_;
    BallData* ball_ = nullptr;
};

}  // namespace billiard
