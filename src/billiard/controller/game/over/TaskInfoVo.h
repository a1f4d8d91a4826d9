#pragma once

#include <cstdint>
#include <memory>

namespace billiard {

// The part of a task record the game over reads: progress, goal and the experience it pays.
struct TaskInfoVo {
    std::int32_t id = 0;
    std::int32_t type = 1;  // 1 normal chain, 2 daily chain
    std::int32_t completeVal = 0;
    std::int32_t targetVal = 0;
    std::int32_t addExp = 0;
    bool isComplete() const { return completeVal >= targetVal; }
};
using TaskInfoVoPtr = std::shared_ptr<TaskInfoVo>;

}  // namespace billiard
