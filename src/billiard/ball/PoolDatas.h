#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/TableConfigBase.h"

namespace billiard {

// The shown table's registry as the upper layers still reach it: every member forwards to one
// default TableWorld (`world()`). Code that plays a table of its own takes a TableWorld instead.
class PoolDatas {
  public:
    static TableWorld& world();

    static std::vector<BallPtr>& balls;
    static BallPtr& guideBall;
    static std::shared_ptr<const TableConfigBase>& tableConfig;
    static std::shared_ptr<const BallConfigBase>& ballConfig;

    static constexpr std::uint32_t timerStep = 33;  // ms between simulation timer ticks
    static constexpr double timerMileSec = 0.033;   // one physics step, seconds
    static constexpr double timerHandSec = 0.33;    // coarse aim-prediction step of the touch editions
    static bool& isPcVer;

    // Told the view radius when the ball geometry is set (the 2D ball renderer).
    static std::function<void(double)>& ballRenderRadiusHook;

    static void init(bool isPcVer);
    static void setBalls(const std::vector<BallPtr>& value, BallPtr guide) {
        world().setBalls(value, std::move(guide));
    }
    static BallPtr getBallData(int number, double ballRadius, int renderType = BallData::RENDER_TYPE_NORMAL) {
        return world().getBallData(number, ballRadius, renderType);
    }
    static void releaseAllBalls() { world().releaseAllBalls(); }
    static void releaseBallDatas(const std::vector<BallPtr>& balldatas) {
        world().releaseBallDatas(balldatas);
    }
    static void releaseBallData(const BallPtr& balldata) { world().releaseBallData(balldata); }
    static bool removeBall(const BallPtr& ball) { return world().removeBall(ball); }
    static std::size_t addBalls(const std::vector<BallPtr>& add) { return world().addBalls(add); }
    static void setTableConfig(std::shared_ptr<const TableConfigBase> value) {
        world().setTableConfig(std::move(value));
    }
    static void setBallConfig(std::shared_ptr<const BallConfigBase> value) {
        world().setBallConfig(std::move(value));
    }

    // Forgets everything of the default world, free lists and geometry included (tests and tools).
    static void resetForTests();
};

}  // namespace billiard
