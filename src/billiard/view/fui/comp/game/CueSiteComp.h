#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/game/CueStickMachine.h"
#include "billiard/game/ICueSiteComp.h"
#include "platform/display/DisplayContainer.h"
#include "platform/tween/Juggler.h"

namespace platform {
class FrameClock;
}

namespace billiard {

// One seat's animated cue stick in the top game layer, above the table and the balls. Its
// position is the point it turns about (on the table the cue ball's centre, table units x
// tableScale) and its rotation the aim angle; inside lie the root, one ball radius behind that
// point and scaled by the screen factor, and the power container, drawn back along the stick's
// axis by the power, holding the cue picture turned a quarter turn so the cue lies along the
// negative x axis. While the stick is at the table the aiming guide places, turns and fades it;
// its own tweens (linear, on the display list's frames) do while it glides, turns or strokes.
// The ten-state machine of CueStickMachine decides which animation may start when; the strike
// sends "hitting_ball" 400 ms after it, and a stop request during a waiting stroke strikes at the
// end of the backward half or at the 800 ms safety, whichever comes first.
class CueSiteComp : public platform::Sprite, public ICueSiteComp, private CueStickMachine::Host {
  public:
    static constexpr unsigned _STATE_STAND_BY = CueStickMachine::_STATE_STAND_BY;
    static constexpr unsigned _STATE_MOVE_TO_TABLE = CueStickMachine::_STATE_MOVE_TO_TABLE;
    static constexpr unsigned _STATE_WAIT_HIT = CueStickMachine::_STATE_WAIT_HIT;
    static constexpr unsigned _STATE_POW_UPDATE = CueStickMachine::_STATE_POW_UPDATE;
    static constexpr unsigned _STATE_POW_UPDATED = CueStickMachine::_STATE_POW_UPDATED;
    static constexpr unsigned _STATE_ROTATION = CueStickMachine::_STATE_ROTATION;
    static constexpr unsigned _STATE_WAVE_IN = CueStickMachine::_STATE_WAVE_IN;
    static constexpr unsigned _STATE_WAVE_OUT = CueStickMachine::_STATE_WAVE_OUT;
    static constexpr unsigned _STATE_HITTING = CueStickMachine::_STATE_HITTING;
    static constexpr unsigned _STATE_MOVE_FROM_TABLE = CueStickMachine::_STATE_MOVE_FROM_TABLE;
    static constexpr double BALL_RADIUS = 12;  // table units
    // The packaged picture of the default cue, shown for any cue without one of its own.
    static constexpr const char* DEFAULT_CUE_ID = "cue0";

    using Notify = CueStickMachine::Notify;
    using GetCueSprite = std::function<std::shared_ptr<platform::Sprite>(const std::string& pId)>;
    using ReleaseCueSprite = std::function<void(const std::shared_ptr<platform::Sprite>& sprite)>;

    struct Env {
        // The frames the stick animates on (the main layer's clock); none: the main loop's frames.
        platform::FrameClock* clock = nullptr;
        // The strike and safety timers; none: the main loop's.
        platform::TimerService* timers = nullptr;
        // Where notifications go; none: the game's facade.
        Notify notify;
        // The cue-picture service; none: the packaged pictures (packagedCueSprite).
        GetCueSprite getCueSprite;
        ReleaseCueSprite releaseCueSprite;
        // The cue ball's centre and aim direction (table units); none: the table's cue ball.
        std::function<std::optional<CueStickMachine::CueBallAim>()> cueBallAim;
        // Where errors go; none: the error output.
        std::function<void(const std::string& line)> logError;
    };

    // The rest place in table units and radians.
    CueSiteComp(double x, double y, double rotation);
    CueSiteComp(double x, double y, double rotation, Env env);
    ~CueSiteComp() override;

    // ICueSiteComp
    void resetCue() override;
    void setCueType(const std::string& pId) override;
    void clearCue() override;
    void stopAndClearTweens() override;
    void startMoveCubToTable(double tx, double ty, double trotation) override;
    void startCueRotationTween(double durationSec, const common::Vector2D& tp) override;
    void startCueRotationTweenFinal(double durationSec, const common::Vector2D& tp) override;
    void startCuePowTween(int pow) override;
    void updatePowPosition(double pow) override;
    void startCueWaveInTween(double val) override;
    bool isWaveTween() const override;
    void setIsWaveTween(bool val) override;
    void hittingBall() override;
    void startMoveCueFromTableTween(double delaySec) override;
    unsigned state() const override;
    void setState(unsigned value) override;

    void setOtherCueSiteComp(CueSiteComp* item) { _otherCueSiteComp = item; }
    CueSiteComp* otherCueSiteComp() const { return _otherCueSiteComp; }

    // A sprite of the cue's packaged picture: the atlas picture "img" + pId + "0000", else the
    // default cue's, placed at (-32, -32) and named pId. Empty (and logged) when neither is loaded.
    static std::shared_ptr<platform::Sprite> packagedCueSprite(const std::string& pId);
    static void releasePackagedCueSprite(const std::shared_ptr<platform::Sprite>& sprite);
    static std::string cuePictureName(const std::string& pId) { return "img" + pId + "0000"; }

    // Parts, for the input layer and tests.
    platform::Sprite& rootCont() { return *_root; }
    platform::Sprite& powCont() { return *_powCont; }
    const std::shared_ptr<platform::Sprite>& cueSpr() const { return _cueSpr; }
    const std::string& cueType() const { return _cueType; }
    double drawnBack() const override;
    const CueStickMachine& machine() const { return _machine; }
    bool tweening() const { return _currTween != nullptr; }
    platform::Juggler& juggler() { return _juggler; }

  private:
    // CueStickMachine::Host
    void animate(double delaySec, double durationSec, std::function<void(double ratio)> frame,
                 std::function<void()> end) override;
    void stopAnimation() override;
    CueStickMachine::Place place() const override;
    void setPlace(const CueStickMachine::Place& place) override;
    void setDrawnBack(double pow) override;
    void swapWithOther() override;
    std::optional<CueStickMachine::CueBallAim> cueBallAim() const override;

    void logError(const std::string& line) const;
    static CueStickMachine::Place restPlace(double x, double y, double rotation);

    Env _env;
    platform::Juggler _juggler;
    std::shared_ptr<platform::Sprite> _root;
    std::shared_ptr<platform::Sprite> _powCont;
    std::shared_ptr<platform::Sprite> _cueSpr;
    std::string _cueType;
    platform::TweenPtr _currTween;
    CueSiteComp* _otherCueSiteComp = nullptr;
    CueStickMachine _machine;
};

}  // namespace billiard
