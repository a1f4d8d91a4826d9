#pragma once

#include <string>

namespace billiard {

// Body of "SHOW_TOP_TIPS".
struct TopTipsVo {
    std::string tipsTxt;
    std::string actionNote;
    std::string actionParam;
};

}  // namespace billiard
