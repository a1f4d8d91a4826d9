#pragma once

#include <cstdint>
#include <vector>

#include "billiard/ball/TableWorld.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "common/math/SeededRandom.h"

namespace server {

// New racks and break draws for the rooms, from one seeded source: the 8-ball rack of the game's
// own rack builder, in the table's ball order (the cue ball last), laid out on a table of its own.
class RackMaker {
  public:
    explicit RackMaker(std::uint64_t seed);

    std::vector<billiard::BallSimpleDataVo> rack();
    // 0 or 1: which seat breaks.
    int breaker();
    // n random lower-case letters.
    std::string letters(int n);

  private:
    common::SeededRandom _random;
    billiard::TableWorld _table;
};

}  // namespace server
