#pragma once

#include "billiard/game/ICueSiteComp.h"

namespace billiard {

// The two cue sticks of a game scene: seat 1 for role 0 (the local player), seat 2 for role 1.
class ICuesView {
  public:
    virtual ~ICuesView() = default;

    // resetCue on both sticks.
    virtual void resetCues() = 0;
    // clearCue on both sticks.
    virtual void clearCues() = 0;
    // Seat 1's stick when `isSelf`, else seat 2's.
    virtual ICueSiteComp& getCurrCueComp(bool isSelf) = 0;
    virtual ICueSiteComp& seat1CueView() = 0;
    virtual ICueSiteComp& seat2CueView() = 0;
};

}  // namespace billiard
