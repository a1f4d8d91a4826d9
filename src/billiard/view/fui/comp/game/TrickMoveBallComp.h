#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"

namespace billiard {

// The four arrows the trick editor shows around the selected ball: copies of "btMoveBall0000"
// ARROW_OFFSET units from the centre, each turned toward its side. A tap moves the ball one step,
// a held arrow repeats a step every REPEAT_MS, and SETTLE_DELAY_MS after a held arrow is let go
// the ball is settled. It lies in the table's touch layer (table units x tableScale), scaled 0.5 x
// tableScale, and only reports: the editor moves the ball.
class TrickMoveBallComp : public platform::Sprite {
  public:
    static constexpr const char* TEXTURE = "btMoveBall0000";
    static constexpr float ARROW_OFFSET = 43;
    static constexpr int64_t REPEAT_MS = 200;
    static constexpr int64_t SETTLE_DELAY_MS = 50;
    static constexpr const char* UP = "up";
    static constexpr const char* DOWN = "down";
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";

    struct Env {
        // The repeat and settle timers; none: the main loop's.
        platform::TimerService* timers = nullptr;
        // Screen pixels per table unit; 0: ScreenUtils::tableScale().
        double tableScale = 0;
        // Error lines; none: the model's log.
        std::function<void(const std::string&)> logError;
    };
    // One step of (dx, dy) table units; the editor moves the selected ball by it and settles it.
    using StepFn = std::function<void(double dx, double dy)>;

    TrickMoveBallComp();
    explicit TrickMoveBallComp(Env env);
    ~TrickMoveBallComp() override;
    TrickMoveBallComp(const TrickMoveBallComp&) = delete;
    TrickMoveBallComp& operator=(const TrickMoveBallComp&) = delete;

    void setOnStep(StepFn fn) { _onStep = std::move(fn); }
    void setOnSettle(std::function<void()> fn) { _onSettle = std::move(fn); }
    // Table units per step (the step chooser's value).
    void setStep(double step) { _step = step; }
    double step() const { return _step; }
    // Puts the arrows around a ball at (x, y) table units.
    void placeAt(double x, double y);

    // The step an arrow makes: up -step on y, down +step, right +step on x, left -step.
    static std::array<double, 2> deltaOf(const std::string& direction, double step);

    platform::DisplayObject* arrow(const std::string& direction) const;
    bool hasPicture() const { return _hasPicture; }

    // What a touch on an arrow does (the arrows' touch handlers call these): the touch began; it
    // ended, over the arrow or not; it was cancelled by the platform.
    void pressBegan(const std::string& direction);
    void pressEnded(bool overArrow);
    void pressCancelled();
    // Drops a press without a report (the arrows are being hidden).
    void dropPress();
    // An arrow is held and repeating.
    bool repeating() const { return _repeats > 0; }
    bool pressed() const { return !_pressed.empty(); }

  private:
    platform::TimerService& timers() const;
    void stopRepeat();
    void doStep();
    void onArrowTouch(platform::DisplayEvent& e, platform::DisplayObject* arrow,
                      const std::string& direction);

    Env _env;
    StepFn _onStep;
    std::function<void()> _onSettle;
    double _step = 0.25;
    std::string _pressed;
    int _repeats = 0;
    platform::TimerId _repeatTimer = 0;
    platform::TimerId _settleTimer = 0;
    bool _hasPicture = false;
    std::array<std::shared_ptr<platform::DisplayObject>, 4> _arrows;
};

}  // namespace billiard
