#pragma once

#include <vector>

#include "billiard/model/data/client/TrickInfoBaseVo.h"
#include "billiard/vo/BallSimpleDataVo.h"

namespace billiard {

// A trick while it is created or edited. It never travels to a server, so it has no alias.
struct TrickConfigVo : TrickInfoBaseVo {
    // The start layout as laid out in the editor.
    std::vector<BallSimpleDataVo> balls;
};

}  // namespace billiard
