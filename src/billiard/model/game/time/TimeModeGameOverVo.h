#pragma once

namespace billiard {

// The body of "GAME_OVER" when a time-mode game's clock ran out; its type alone says so.
struct TimeModeGameOverVo {};

}  // namespace billiard
