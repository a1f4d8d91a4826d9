/*
 * Turns touches on four arrows into step and settle reports for the ball they surround. A touch
 * goes through onArrowTouch() to pressBegan(), which starts the repeat timer, and then to
 * pressEnded() or pressCancelled(), which stop it. The repeat count decides what a release means:
 * zero is a tap and makes one step, more is a hold whose steps were already made and now only need
 * settling.
 */
#include "billiard/view/fui/comp/game/TrickMoveBallComp.h"

#include <numbers>

#include "billiard/model/ModelLog.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Touch.h"

namespace billiard {

namespace {

struct Side {
    const char* direction;
    float x, y, turn;
};

// The picture points down; each copy is turned toward its own side.
constexpr float kPi = static_cast<float>(std::numbers::pi);
// Entry i belongs to _arrows[i], and arrow() relies on that. Turning down, (0, 1), by -kPi / 2
// gives (1, 0), which is right.
const Side kSides[4] = {
    {TrickMoveBallComp::UP, 0, -TrickMoveBallComp::ARROW_OFFSET, kPi},
    {TrickMoveBallComp::DOWN, 0, TrickMoveBallComp::ARROW_OFFSET, 0},
    {TrickMoveBallComp::RIGHT, TrickMoveBallComp::ARROW_OFFSET, 0, -kPi / 2},
    {TrickMoveBallComp::LEFT, -TrickMoveBallComp::ARROW_OFFSET, 0, kPi / 2},
};

}  // namespace

TrickMoveBallComp::TrickMoveBallComp() : TrickMoveBallComp(Env{}) {}

TrickMoveBallComp::TrickMoveBallComp(Env env) : _env(std::move(env)) {
    setName("trickMoveBallComp");
    auto tex = common::A::getTexture(TEXTURE);
    _hasPicture = tex != nullptr;
    if (!_hasPicture) {
        const std::string line =
            std::string("TrickMoveBallComp: no texture ") + TEXTURE + "; plain arrows instead";
        if (_env.logError)
            _env.logError(line);
        else
            ModelLog::error(line);
    }
    for (size_t i = 0; i < _arrows.size(); ++i) {
        const Side& side = kSides[i];
        std::shared_ptr<platform::DisplayObject> pic;
        if (tex)
            pic = std::make_shared<platform::Image>(tex);
        else
            pic = std::make_shared<platform::Quad>(40, 30, 0xFFD23F);
        pic->setName(side.direction);
        pic->setPivot(pic->width() / 2, pic->height() / 2);
        pic->setPosition(side.x, side.y);
        pic->setRotation(side.turn);
        const std::string d = side.direction;
        // The listener lives in the picture, so it holds a plain pointer; a shared one would make
        // the picture own itself and never be freed.
        platform::DisplayObject* raw = pic.get();
        pic->addEventListener(platform::DisplayEvent::TOUCH,
                              [this, raw, d](platform::DisplayEvent& e) { onArrowTouch(e, raw, d); });
        addChild(pic);
        _arrows[i] = pic;
    }
    // The offsets shrink with this scale: at a table scale of 2 it is 1, and an arrow lies 43
    // pixels, or 21.5 table units, from the ball. A table scale of zero or less counts as 1.
    const double ts = _env.tableScale > 0 ? _env.tableScale : common::ScreenUtils::tableScale();
    setScale(static_cast<float>(0.5 * (ts > 0 ? ts : 1)));
}

// Both timer callbacks hold this, so neither may outlive the object.
TrickMoveBallComp::~TrickMoveBallComp() {
    if (_repeatTimer || _settleTimer) {
        auto& t = timers();
        t.cancel(_repeatTimer);
        t.cancel(_settleTimer);
    }
}

platform::TimerService& TrickMoveBallComp::timers() const {
    return _env.timers ? *_env.timers : platform::MainLoop::instance().timers();
}

void TrickMoveBallComp::placeAt(double x, double y) {
    const double ts = _env.tableScale > 0 ? _env.tableScale : common::ScreenUtils::tableScale();
    const double k = ts > 0 ? ts : 1;
    setPosition(static_cast<float>(x * k), static_cast<float>(y * k));
}

std::array<double, 2> TrickMoveBallComp::deltaOf(const std::string& d, double step) {
    if (d == UP) return {0, -step};
    if (d == DOWN) return {0, step};
    if (d == RIGHT) return {step, 0};
    if (d == LEFT) return {-step, 0};
    return {0, 0};
}

platform::DisplayObject* TrickMoveBallComp::arrow(const std::string& d) const {
    for (size_t i = 0; i < _arrows.size(); ++i)
        if (d == kSides[i].direction) return _arrows[i].get();
    return nullptr;
}

void TrickMoveBallComp::onArrowTouch(platform::DisplayEvent& e, platform::DisplayObject* arrow,
                                     const std::string& d) {
    auto* t = dynamic_cast<platform::TouchEvent*>(&e);
    if (!t) return;
    // The arrows lie on the table's touch layer: their touches never aim the cue.
    e.stopPropagation();
    if (t->getTouch(arrow, platform::TouchPhase::Began)) pressBegan(d);
    if (const platform::Touch* end = t->getTouch(arrow, platform::TouchPhase::Ended)) {
        if (end->cancelled) {
            pressCancelled();
            return;
        }
        const auto p = end->getLocation(arrow);
        const bool over = arrow->hitTest(p) != nullptr;
        pressEnded(over);
    }
}

// _step is read at each step, so a new step size takes effect in the middle of a hold.
void TrickMoveBallComp::doStep() {
    if (_pressed.empty() || !_onStep) return;
    const auto d = deltaOf(_pressed, _step);
    _onStep(d[0], d[1]);
}

void TrickMoveBallComp::stopRepeat() {
    if (_repeatTimer) timers().cancel(_repeatTimer);
    _repeatTimer = 0;
}

void TrickMoveBallComp::pressBegan(const std::string& d) {
    // A step of 1 tests the name alone, so an unknown direction is refused whatever _step is.
    if (deltaOf(d, 1) == std::array<double, 2>{0, 0}) return;
    // A settle still due from the last hold comes as planned.
    stopRepeat();
    _pressed = d;
    _repeats = 0;
    _repeatTimer = timers().setInterval(REPEAT_MS, [this] {
        // Counted before the step, so the step handler already finds repeating() true, and a
        // dropPress() it makes leaves the count at zero.
        ++_repeats;
        doStep();
    });
}

// A hold of 650 ms has stepped at 200, 400 and 600, so its release only sets the settle for about
// 700 ms, wherever the finger is let go. A release after 150 ms finds no repeats and makes the one
// step, if still over the arrow.
void TrickMoveBallComp::pressEnded(bool overArrow) {
    if (_pressed.empty()) return;
    stopRepeat();
    if (_repeats == 0) {
        // A tap: one step (the editor settles after every step).
        if (overArrow) doStep();
    } else {
        if (_settleTimer) timers().cancel(_settleTimer);
        _settleTimer = timers().setTimeout(SETTLE_DELAY_MS, [this] {
            _settleTimer = 0;
            if (_onSettle) _onSettle();
        });
    }
    _pressed.clear();
    _repeats = 0;
}

// Unlike a release, this settles at once, without SETTLE_DELAY_MS.
void TrickMoveBallComp::pressCancelled() {
    if (_pressed.empty()) return;
    stopRepeat();
    // Steps already made are settled; a cancelled tap makes none.
    if (_repeats > 0 && _onSettle) _onSettle();
    _pressed.clear();
    _repeats = 0;
}

// Also cancels a settle still due from an earlier hold, so that its report does not arrive after
// this call.
void TrickMoveBallComp::dropPress() {
    stopRepeat();
    if (_settleTimer) timers().cancel(_settleTimer);
    _settleTimer = 0;
    _pressed.clear();
    _repeats = 0;
}

}  // namespace billiard
