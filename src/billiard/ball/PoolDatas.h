#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/TableConfigBase.h"

namespace billiard {

// The shared registry of the table: the current ball set, the cue ball, the geometry in use, the
// free lists of ball objects and the time steps.
class PoolDatas {
  public:
    static std::vector<BallPtr> balls;
    static BallPtr guideBall;
    static std::shared_ptr<const TableConfigBase> tableConfig;
    static std::shared_ptr<const BallConfigBase> ballConfig;

    static constexpr std::uint32_t timerStep = 33;  // ms between simulation timer ticks
    static constexpr double timerMileSec = 0.033;   // one physics step, seconds
    static constexpr double timerHandSec = 0.33;    // coarse aim-prediction step of the touch editions
    static bool isPcVer;

    // Told the view radius when the ball geometry is set (the 2D ball renderer).
    static std::function<void(double)> ballRenderRadiusHook;

    static void init(bool isPcVer);
    // Returns the old set to the free lists, then installs `value`. The list is copied first, so
    // passing the current set itself keeps it.
    static void setBalls(const std::vector<BallPtr>& value, BallPtr guideBall);
    static BallPtr getBallData(int number, double ballRadius, int renderType = BallData::RENDER_TYPE_NORMAL);
    static void releaseAllBalls();
    static void releaseBallDatas(const std::vector<BallPtr>& balldatas);
    static void releaseBallData(const BallPtr& balldata);
    static bool removeBall(const BallPtr& ball);
    static std::size_t addBalls(const std::vector<BallPtr>& addBalls);
    static void setTableConfig(std::shared_ptr<const TableConfigBase> value);
    static void setBallConfig(std::shared_ptr<const BallConfigBase> value);

    // Forgets everything, free lists and geometry included (tests and tools).
    static void resetForTests();

  private:
    // One list per ball number (numbers and their texts name the same lists).
    static std::map<int, std::vector<BallPtr>> numberedFree_;
    static std::vector<BallPtr> redFree_;
    static std::vector<BallPtr> yellowFree_;
};

}  // namespace billiard
