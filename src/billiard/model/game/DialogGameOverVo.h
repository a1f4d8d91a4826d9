#pragma once

#include <optional>

#include "billiard/model/data/client/EnterGameVo.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/TaskInfoVo.h"
#include "billiard/model/game/ProvisionalGameOverVo.h"

namespace billiard {

// What the result dialogs show: the 8-ball result or the time mode's end, with finished tasks.
struct DialogGameOverVo {
    std::optional<GameOverVo> gameOverVo;
    std::optional<EnterGameVo> enterGameVo;
    TaskInfoVoPtr normalTaskVo;
    TaskInfoVoPtr dailyTaskVo;
    bool isMultiple = false;
    bool isTimeMode = false;
    bool isNewHight = false;
    // The verdict is the local stand-in for a server result that did not come in time.
    bool isProvisional = false;
    // The server's verdict, not yet booked: the stake is not shown as moved.
    bool isResultPending = false;
};

}  // namespace billiard
