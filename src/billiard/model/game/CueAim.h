#pragma once

namespace billiard {

// Turning the aim by a small angle, shared by the cue bars, the keys and the start commands.
class CueAim {
  public:
    // Turns the cue ball's aim by diffVal x 0.0001 x 10^zoomLevel rad about the cue ball and sends
    // the new aim point; nothing without a cue ball.
    static void updateCueVelo(double diffVal, int zoomLevel = 1);
};

}  // namespace billiard
