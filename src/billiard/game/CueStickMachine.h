#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "common/math/Vector2D.h"
#include "platform/core/Timers.h"

namespace billiard {

// The ten states of one cue stick and what each request may start from which state, shared by the
// drawn stick and the headless one so the two cannot drift apart. The machine decides; its host
// runs the stick's one animation on its own clock (the display list's frames, or plain timers),
// draws the stick and knows where the cue ball is. The strike's 400 ms and the 800 ms safety run
// on the timer service.
class CueStickMachine {
  public:
    static constexpr unsigned _STATE_STAND_BY = 0;
    static constexpr unsigned _STATE_MOVE_TO_TABLE = 1;
    static constexpr unsigned _STATE_WAIT_HIT = 2;
    static constexpr unsigned _STATE_POW_UPDATE = 3;
    static constexpr unsigned _STATE_POW_UPDATED = 4;
    static constexpr unsigned _STATE_ROTATION = 5;
    static constexpr unsigned _STATE_WAVE_IN = 6;
    static constexpr unsigned _STATE_WAVE_OUT = 7;
    static constexpr unsigned _STATE_HITTING = 8;
    static constexpr unsigned _STATE_MOVE_FROM_TABLE = 9;

    static constexpr double MOVE_IN_DELAY_SEC = 0.1;
    static constexpr double GLIDE_SEC = 0.5;  // to the table and back
    static constexpr double POW_TWEEN_SEC = 0.3;
    static constexpr double WAVE_HALF_SEC = 0.4;
    static constexpr std::int64_t STRIKE_DELAY_MS = 400;
    static constexpr std::int64_t SAFETY_MS = 800;
    // An aim point closer than this to the cue ball's centre (table units; the aim points lie one
    // unit away) has no direction worth drawing: such frames of an aim animation are skipped.
    static constexpr double MIN_AIM_RADIUS = 0.01;

    // Layer units and radians.
    struct Place {
        double x = 0, y = 0, rotation = 0;
    };
    // The cue ball's centre and its unit aim direction, table units.
    struct CueBallAim {
        common::Vector2D position, direction;
    };

    class Host {
      public:
        virtual ~Host() = default;
        // Runs the stick's one animation: after delaySec, `frame` with the linear progress 0..1 on
        // each frame of durationSec (a host without frames may call it once, with 1), then `end`.
        // The machine stops the running one before it starts another.
        virtual void animate(double delaySec, double durationSec, std::function<void(double ratio)> frame,
                             std::function<void()> end) = 0;
        virtual void stopAnimation() = 0;
        virtual Place place() const = 0;
        virtual void setPlace(const Place& place) = 0;
        // The power container's offset: the stick drawn back along its axis by `pow`.
        virtual double drawnBack() const = 0;
        virtual void setDrawnBack(double pow) = 0;
        // Swaps the stacking order with the other seat's stick.
        virtual void swapWithOther() = 0;
        // Where the cue ball is, if there is one.
        virtual std::optional<CueBallAim> cueBallAim() const = 0;
    };

    using Notify = std::function<void(const std::string& name, std::any body)>;
    using Log = std::function<void(const std::string& line)>;

    // `rest` is the stick's rest place in layer units and radians.
    CueStickMachine(Host& host, platform::TimerService& timers, Notify notify, Place rest, Log log = {});
    ~CueStickMachine();
    CueStickMachine(const CueStickMachine&) = delete;
    CueStickMachine& operator=(const CueStickMachine&) = delete;

    void resetCue();
    void stopAndClearTweens();
    void startMoveCubToTable(double tx, double ty, double trotation);
    void startCueRotationTween(double durationSec, const common::Vector2D& tp);
    void startCueRotationTweenFinal(double durationSec, const common::Vector2D& tp);
    void startCuePowTween(int pow);
    void updatePowPosition(double pow);
    void startCueWaveInTween(double val);
    bool isWaveTween() const { return _isWaveTween; }
    void setIsWaveTween(bool val);
    void hittingBall();
    void startMoveCueFromTableTween(double delaySec);
    unsigned state() const { return _state; }
    void setState(unsigned value);

    const Place& origion() const { return _origion; }
    const Place& finalPlace() const { return _final; }
    double pow() const { return _pow; }
    double keptPow() const { return _keptPow; }
    bool finalRotation() const { return _finalRotation; }
    bool safetyRunning() const { return _hittingTimer != 0; }
    std::size_t pendingStrikes() const { return _strikes.size(); }
    // What the running aim animation moves from and to (table units).
    const common::Vector2D& sourcePoint() const { return _sourcePoint; }
    const common::Vector2D& targetPoint() const { return _targetPoint; }

  private:
    void send(const std::string& name, std::any body = {});
    void stop();
    void stopSafety();
    void arrive();
    void glideTo(double delaySec, Place to, std::function<void()> end);
    void rotate(double durationSec, const common::Vector2D& tp);
    void backwardHalf();
    void onSafety();
    // Ends the running power animation at its power, or the running aim on its target, at once.
    void finishPow();
    void finishRotation();
    bool acceptAimPoint(const common::Vector2D& tp) const;

    Host& _host;
    platform::TimerService& _timers;
    Notify _notify;
    Log _log;
    unsigned _state = _STATE_STAND_BY;
    Place _origion;
    Place _final;
    double _pow = 0;
    double _keptPow = 0;
    double _powTarget = 0;  // the running power animation's end (_pow follows the frames)
    bool _isWaveTween = true;
    bool _finalRotation = false;
    platform::TimerId _hittingTimer = 0;
    std::set<platform::TimerId> _strikes;
    common::Vector2D _sourcePoint, _targetPoint;
};

}  // namespace billiard
