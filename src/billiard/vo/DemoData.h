#pragma once

#include <optional>
#include <vector>

#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

// A demonstration data set: the expected layouts after each recorded shot and the shots.
// Each is empty (none) until a caller sets it.
class DemoData {
  public:
    static std::optional<std::vector<std::vector<BallSimpleDataVo>>> position;
    static std::optional<std::vector<HittingBallVo>> hitBallDatas;
};

}  // namespace billiard
