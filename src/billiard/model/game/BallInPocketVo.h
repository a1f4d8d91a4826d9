#pragma once

namespace billiard {

// A time-mode pot: the ball, its pocket index and the bonus flags of how it went down.
struct BallInPocketVo {
    int number = 0;
    int pocketNumber = -1;
    bool withStar = false;       // banked off a cushion (or the cue ball came off one)
    bool withOtherBall = false;  // a combination: struck by a ball the cue ball struck
};

}  // namespace billiard
