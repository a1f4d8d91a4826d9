#pragma once

#include <string>

namespace billiard {

// One analytics action ("TRACKER_ACTION").
struct GAActionVo {
    std::string category;
    std::string action;
    std::string label;
    int value = 0;
};

}  // namespace billiard
