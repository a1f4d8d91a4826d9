#pragma once

#include <string>

#include "common/math/Vector2D.h"

namespace billiard {

// One seat's cue stick as the table mediator drives it. The stick's animation is the clock of the
// stroke: it sends "CUE_MOVE_TO_TABLE_COMPLETE" when it arrives at the cue ball, redraws the aim
// through "UPDATE_CUE_VELOCITY_WITH_POSITION" while it turns, shows the power through
// "UPDATE_CUE_POWER_AND_VIEW" while it draws back, and sends "hitting_ball" when its stroke ends.
// Places are in layer units (table units x tableScale) and radians; aim points in table units;
// durations and delays in seconds.
class ICueSiteComp {
  public:
    virtual ~ICueSiteComp() = default;

    // Rest place at once, drawn back by nothing, state 0; a running tween is left alone.
    virtual void resetCue() = 0;
    // Shows the cue `cueId`.
    virtual void setCueType(const std::string& cueId) = 0;
    // resetCue, then releases the cue picture (scene clean-up).
    virtual void clearCue() = 0;
    // Removes the running tween; the state is unchanged.
    virtual void stopAndClearTweens() = 0;
    // Glides to the cue ball at (tx, ty) turned to `trotation`; "CUE_MOVE_TO_TABLE_COMPLETE" on
    // arrival.
    virtual void startMoveCubToTable(double tx, double ty, double trotation) = 0;
    // Turns the aim to `tp` over `durationSec`; ignored after a final turn until the stick leaves
    // the table.
    virtual void startCueRotationTween(double durationSec, const common::Vector2D& tp) = 0;
    // The final turn of a shown shot; every later final turn still plays.
    virtual void startCueRotationTweenFinal(double durationSec, const common::Vector2D& tp) = 0;
    // Draws back to `pow` in 0.3 s.
    virtual void startCuePowTween(int pow) = 0;
    // Draws back by `pow` at once and remembers it.
    virtual void updatePowPosition(double pow) = 0;
    // The waiting stroke of an own online shot, swung with the power `val` until the stop request.
    virtual void startCueWaveInTween(double val) = 0;
    virtual bool isWaveTween() const = 0;
    // Only ever set with false: the stop request, which makes the stroke.
    virtual void setIsWaveTween(bool val) = 0;
    // The strike: "hitting_ball" 400 ms later.
    virtual void hittingBall() = 0;
    // Glides back to rest after `delaySec`.
    virtual void startMoveCueFromTableTween(double delaySec) = 0;
    virtual unsigned state() const = 0;
    virtual void setState(unsigned value) = 0;
};

}  // namespace billiard
