#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "billiard/view/game/ICueSiteComp.h"
#include "platform/core/Timers.h"

namespace billiard {

// A cue stick with nothing to draw, for tables without a screen. It keeps the timing the table's
// turn sequence depends on: it arrives at the cue ball 0.6 s after its move-in, a stop request
// strikes and gives "hitting_ball" 400 ms later, aim and power animations end at once with their
// end values, and a waiting stroke does not swing. Its states follow the drawn stick's, so
// requests out of order are ignored the same way.
class NullCueSiteComp : public ICueSiteComp {
  public:
    using Notify = std::function<void(const std::string& name, std::any body)>;
    static constexpr std::int64_t ARRIVAL_MS = 600;  // 0.1 s delay and a 0.5 s glide
    static constexpr std::int64_t STRIKE_MS = 400;

    NullCueSiteComp(platform::TimerService& timers, Notify notify);
    ~NullCueSiteComp() override;
    NullCueSiteComp(const NullCueSiteComp&) = delete;
    NullCueSiteComp& operator=(const NullCueSiteComp&) = delete;

    void resetCue() override;
    void setCueType(const std::string& cueId) override { _cueType = cueId; }
    void clearCue() override;
    void stopAndClearTweens() override;
    void startMoveCubToTable(double tx, double ty, double trotation) override;
    void startCueRotationTween(double durationSec, const common::Vector2D& tp) override;
    void startCueRotationTweenFinal(double durationSec, const common::Vector2D& tp) override;
    void startCuePowTween(int pow) override;
    void updatePowPosition(double pow) override { _pow = pow; }
    void startCueWaveInTween(double val) override;
    bool isWaveTween() const override { return _isWaveTween; }
    void setIsWaveTween(bool val) override;
    void hittingBall() override;
    void startMoveCueFromTableTween(double delaySec) override;
    unsigned state() const override { return _state; }
    void setState(unsigned value) override { _state = value; }

    const std::string& cueType() const { return _cueType; }
    double pow() const { return _pow; }
    bool finalRotation() const { return _finalRotation; }
    bool hasPicture() const { return !_cueType.empty(); }

  private:
    void arrive();
    void aimTo(const common::Vector2D& tp);
    void send(const std::string& name, std::any body = {});

    platform::TimerService& _timers;
    Notify _notify;
    unsigned _state = 0;
    platform::TimerId _arrival = 0;
    std::set<platform::TimerId> _strikes;
    bool _isWaveTween = true;
    bool _finalRotation = false;
    double _pow = 0;
    std::string _cueType;
};

}  // namespace billiard
