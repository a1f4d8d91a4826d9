/*
 * Holds both sticks by value and hands out references to them, so a reference is good only as long
 * as this view lives.
 */
#pragma once

#include "billiard/game/ICuesView.h"
#include "billiard/game/NullCueSiteComp.h"

namespace billiard {

// The two cue sticks of a table without a screen.
class NullCuesView : public ICuesView {
  public:
    // Each stick gets its own copy of the same callback, so both seats report to one receiver.
    NullCuesView(platform::TimerService& timers, NullCueSiteComp::Notify notify)
        : _seat1(timers, notify), _seat2(timers, notify) {}

    void resetCues() override {
        _seat1.resetCue();
        _seat2.resetCue();
    }
    void clearCues() override {
        _seat1.clearCue();
        _seat2.clearCue();
    }
    // The local player's stick is seat 1.
    ICueSiteComp& getCurrCueComp(bool isSelf) override { return isSelf ? _seat1 : _seat2; }
    ICueSiteComp& seat1CueView() override { return _seat1; }
    ICueSiteComp& seat2CueView() override { return _seat2; }

    NullCueSiteComp& seat1() { return _seat1; }
    NullCueSiteComp& seat2() { return _seat2; }

  private:
    NullCueSiteComp _seat1;
    NullCueSiteComp _seat2;
};

}  // namespace billiard
