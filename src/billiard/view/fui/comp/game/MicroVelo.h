#pragma once

#include <functional>
#include <memory>

#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"
#include "platform/tween/Juggler.h"

namespace billiard {

// The fine-turn arrows beside the cue ball on touch screens. Two arrows, 40 table units ahead of
// the cue ball and 30 to either side of the aim, each turning the aim toward its own side by
// 0.0005 rad a step: a tap makes one step; a press held past 200 ms fades the arrows out and makes
// one more step on every tick of a 10 ms timer until the release. The table input layer scales
// it by tableScale, places it on the cue ball and turns it to the aim.
class MicroVelo : public platform::Sprite {
  public:
    static constexpr double _VAL_VELO_MICRT = 0.0005;
    static constexpr const char* TEXTURE = "imgArrow0000";
    static constexpr std::int64_t HOLD_MS = 200;
    static constexpr std::int64_t REPEAT_MS = 10;
    static constexpr double FADE_SEC = 0.5;

    // `step` turns the aim by the given radians (counter-clockwise in table coordinates).
    MicroVelo(platform::TimerService& timers, std::shared_ptr<platform::Juggler> juggler,
              std::function<void(double)> step);
    ~MicroVelo() override;
    MicroVelo(const MicroVelo&) = delete;
    MicroVelo& operator=(const MicroVelo&) = delete;

    // Binds and unbinds the arrows' touches; unbinding also ends a press in progress.
    void addEvt();
    void removeEvt();
    // A fade to shown (true) or hidden over 0.5 s, or at once with `imm`; a running fade stops.
    void setVeloMicroVisible(bool val, bool imm = false);

    bool inTouch() const { return _inTouch; }
    bool bound() const { return _listener != 0; }
    double microVeloCurrVal() const { return _microVeloCurrVal; }
    // The arrow at (40, -30), turning by -0.0005, and the one at (40, 30), turning by +0.0005.
    const std::shared_ptr<platform::Sprite>& arrow1() const { return _arrow1; }
    const std::shared_ptr<platform::Sprite>& arrow2() const { return _arrow2; }

  private:
    void onTouch(platform::DisplayEvent& e);
    void press(double stepVal);
    void release();
    void stopTimers();
    void stepOnce();

    platform::TimerService& _timers;
    std::shared_ptr<platform::Juggler>
        _juggler;  // shared, so a component that outlives its owner can still stop its tweens
    std::function<void(double)> _step;
    std::shared_ptr<platform::Sprite> _arrow1, _arrow2;
    platform::DisplayObject::ListenerId _listener = 0;
    bool _inTouch = false;
    int _pressId = -1;
    double _microVeloCurrVal = 0;
    platform::TimerId _veloColdTimer = 0;
    platform::TimerId _veloMoveTimer = 0;
    platform::TweenPtr _fade;
};

}  // namespace billiard
