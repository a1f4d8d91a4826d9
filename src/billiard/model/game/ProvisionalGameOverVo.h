#pragma once

#include "billiard/model/data/server/GameOverVo.h"

namespace billiard {

// The body of "GAME_OVER" when the match server's result did not come within 3000 ms and the
// local verdict stands in: shown, but booked by nobody until the server's user record comes.
struct ProvisionalGameOverVo {
    GameOverVo vo;
};

}  // namespace billiard
