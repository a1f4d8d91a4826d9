#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "billiard/game/CueStickMachine.h"
#include "billiard/game/ICueSiteComp.h"
#include "platform/core/Timers.h"

namespace billiard {

// A cue stick with nothing to draw, for tables without a screen. It runs the drawn stick's state
// machine with the same durations on plain timers, so every request is taken or ignored as on
// screen and every notification comes at the same time: it arrives at the cue ball 0.6 s after
// its move-in, aim and power animations send their end values when they end (no frames between),
// a waiting stroke swings in 0.4 s halves, and a stop request gives "hitting_ball" 400 ms after
// the strike. An animation cut short by another request sends nothing, where the drawn stick has
// sent the frames it showed so far.
class NullCueSiteComp : public ICueSiteComp, private CueStickMachine::Host {
  public:
    using Notify = CueStickMachine::Notify;
    static constexpr std::int64_t ARRIVAL_MS = 600;  // 0.1 s delay and a 0.5 s glide
    static constexpr std::int64_t STRIKE_MS = CueStickMachine::STRIKE_DELAY_MS;

    NullCueSiteComp(platform::TimerService& timers, Notify notify);
    ~NullCueSiteComp() override;
    NullCueSiteComp(const NullCueSiteComp&) = delete;
    NullCueSiteComp& operator=(const NullCueSiteComp&) = delete;

    void resetCue() override { _machine.resetCue(); }
    void setCueType(const std::string& cueId) override { _cueType = cueId; }
    void clearCue() override;
    void stopAndClearTweens() override { _machine.stopAndClearTweens(); }
    void startMoveCubToTable(double tx, double ty, double trotation) override {
        _machine.startMoveCubToTable(tx, ty, trotation);
    }
    void startCueRotationTween(double durationSec, const common::Vector2D& tp) override {
        _machine.startCueRotationTween(durationSec, tp);
    }
    void startCueRotationTweenFinal(double durationSec, const common::Vector2D& tp) override {
        _machine.startCueRotationTweenFinal(durationSec, tp);
    }
    void startCuePowTween(int pow) override { _machine.startCuePowTween(pow); }
    void updatePowPosition(double pow) override { _machine.updatePowPosition(pow); }
    void startCueWaveInTween(double val) override { _machine.startCueWaveInTween(val); }
    bool isWaveTween() const override { return _machine.isWaveTween(); }
    void setIsWaveTween(bool val) override { _machine.setIsWaveTween(val); }
    void hittingBall() override { _machine.hittingBall(); }
    void startMoveCueFromTableTween(double delaySec) override {
        _machine.startMoveCueFromTableTween(delaySec);
    }
    unsigned state() const override { return _machine.state(); }
    void setState(unsigned value) override { _machine.setState(value); }

    const std::string& cueType() const { return _cueType; }
    // The power last shown (drawn back by it, or the value of the last power animation).
    double pow() const { return _machine.pow(); }
    bool finalRotation() const { return _machine.finalRotation(); }
    bool hasPicture() const { return !_cueType.empty(); }
    // How far the stick is drawn back now.
    double drawnBack() const override { return _drawnBack; }
    const CueStickMachine& machine() const { return _machine; }

  private:
    // CueStickMachine::Host
    void animate(double delaySec, double durationSec, std::function<void(double ratio)> frame,
                 std::function<void()> end) override;
    void stopAnimation() override;
    CueStickMachine::Place place() const override { return _place; }
    void setPlace(const CueStickMachine::Place& place) override { _place = place; }
    void setDrawnBack(double pow) override { _drawnBack = pow; }
    void swapWithOther() override {}
    std::optional<CueStickMachine::CueBallAim> cueBallAim() const override { return std::nullopt; }

    platform::TimerService& _timers;
    platform::TimerId _animation = 0;
    std::uint64_t _generation = 0;
    CueStickMachine::Place _place;
    double _drawnBack = 0;
    std::string _cueType;
    CueStickMachine _machine;
};

}  // namespace billiard
