/*
 * Compile-time engine numbers and ball type codes, with no state; the two negative ball types stay
 * distinct from the codes that start at 0.
 */
#pragma once

namespace billiard {

class EngineConfig {
  public:
    static constexpr int ENGINE_VERSION = 3;
    static constexpr int START_VELOCITY = 10;  // cue-ball speed per power point
    static constexpr int AIM_MAX_LENGTH = 500;
    static constexpr int GUIDE_BALL_NUMBER = 0;
    static constexpr int BALL_TYPE_8BALL_SOLO = 0;
    static constexpr int BALL_TYPE_8BALL_HALF = 1;
    static constexpr int BALL_TYPE_8BALL_8 = 8;
    static constexpr int BALL_TYPE_ALL = -1;
    static constexpr int BALL_TYPE_WHITE = -2;
};

}  // namespace billiard
