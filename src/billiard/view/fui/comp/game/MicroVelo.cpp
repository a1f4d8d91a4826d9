/*
 * Turns a press on one of two arrows into small aim steps sent through a callback. A touch that
 * begins on an arrow makes a step at once and starts a hold timeout, which hands over to a
 * repeating interval; the release cancels both timers and fades the arrows back in. The press flag
 * gates the steps, so a callback arriving after the press has ended does nothing. Timers and fades
 * run in services held outside the component, and the destructor therefore withdraws them.
 */
#include "billiard/view/fui/comp/game/MicroVelo.h"

#include <numbers>

#include "billiard/model/ModelLog.h"
#include "common/fui/utils/A.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Touch.h"

namespace billiard {

namespace {

std::shared_ptr<platform::Sprite> makeArrow(float rotation, float x, float y) {
    auto arrow = std::make_shared<platform::Sprite>();
    platform::DisplayObjectPtr picture;
    if (auto tex = common::A::getTexture(MicroVelo::TEXTURE)) {
        picture = std::make_shared<platform::Image>(tex);
    } else {
        picture = std::make_shared<platform::Quad>(20, 20, 0xFFD200);
    }
    const platform::Rect2D b = picture->localBounds();
    picture->setPivot(b.width / 2, b.height / 2);
    arrow->addChild(picture);
    arrow->setRotation(rotation);
    arrow->setPosition(x, y);
    return arrow;
}

}  // namespace

MicroVelo::MicroVelo(platform::TimerService& timers, std::shared_ptr<platform::Juggler> juggler,
                     std::function<void(double)> step)
    : _timers(timers), _juggler(std::move(juggler)), _step(std::move(step)) {
    // Checked here as well as in makeArrow so that a missing texture is logged once, not once for
    // each arrow.
    if (!common::A::getTexture(TEXTURE))
        ModelLog::error(std::string("MicroVelo: no texture ") + TEXTURE + "; plain arrows instead");
    _arrow1 = makeArrow(static_cast<float>(std::numbers::pi / 2), 40, -30);
    _arrow2 = makeArrow(static_cast<float>(-std::numbers::pi / 2), 40, 30);
    addChild(_arrow1);
    addChild(_arrow2);
    // The arrows start transparent and stay so until setVeloMicroVisible raises the alpha.
    setAlpha(0);
}

MicroVelo::~MicroVelo() {
    stopTimers();
    // The shared juggler can outlive this object, while the tween animates it and its completion
    // handler captures it, so a running fade has to be taken out here.
    if (_fade) _juggler->remove(_fade);
}

void MicroVelo::addEvt() {
    // A second call keeps the existing listener; two listeners would handle the same touch twice.
    if (_listener) return;
    _listener =
        addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) { onTouch(e); });
}

void MicroVelo::removeEvt() {
    if (_listener) removeEventListener(_listener);
    _listener = 0;
    // No further steps once the controls are unbound.
    _inTouch = false;
    _pressId = -1;
    stopTimers();
}

void MicroVelo::onTouch(platform::DisplayEvent& e) {
    // A press on an arrow never reaches the table gestures below.
    e.stopPropagation();
    auto& te = static_cast<platform::TouchEvent&>(e);
    // While one press is held, new touches on the arrows are not looked at, so the step's
    // direction cannot change midway.
    if (!_inTouch) {
        for (const platform::Touch* t : te.getTouches(this, platform::TouchPhase::Began)) {
            if (t->isTouching(_arrow1.get())) {
                _pressId = t->id;
                press(-_VAL_VELO_MICRT);
                return;
            }
            if (t->isTouching(_arrow2.get())) {
                _pressId = t->id;
                press(_VAL_VELO_MICRT);
                return;
            }
        }
        return;
    }
    if (te.getTouch(this, platform::TouchPhase::Ended)) release();
}

void MicroVelo::press(double stepVal) {
    _inTouch = true;
    _microVeloCurrVal = stepVal;
    stepOnce();
    stopTimers();
    _veloColdTimer = _timers.setTimeout(HOLD_MS, [this] {
        // The timeout has fired, so its id is cleared and stopTimers will not cancel a spent
        // timer.
        _veloColdTimer = 0;
        if (!_inTouch) return;
        setVeloMicroVisible(false);
        _veloMoveTimer = _timers.setInterval(REPEAT_MS, [this] { stepOnce(); });
    });
}

void MicroVelo::release() {
    _inTouch = false;
    _pressId = -1;
    stopTimers();
    setVeloMicroVisible(true);
}

void MicroVelo::stopTimers() {
    _timers.cancel(_veloColdTimer);
    _timers.cancel(_veloMoveTimer);
    _veloColdTimer = _veloMoveTimer = 0;
}

void MicroVelo::stepOnce() {
    // The flag is tested on each tick, and an empty callback is allowed: the press then runs its
    // course without turning anything.
    if (_inTouch && _step) _step(_microVeloCurrVal);
}

void MicroVelo::setVeloMicroVisible(bool val, bool imm) {
    // The running fade is removed before a new alpha is set or a new tween starts; otherwise two
    // tweens would pull the same alpha in different directions.
    if (_fade) _juggler->remove(_fade);
    _fade.reset();
    if (imm) {
        setAlpha(val ? 1.f : 0.f);
        return;
    }
    auto tween = std::make_shared<platform::Tween>(this, FADE_SEC, platform::Ease::Linear);
    tween->animate(platform::TweenProperty::of(this, "alpha"), val ? 1.f : 0.f);
    // Dropping the handle at the end leaves _fade set only while a fade is in progress.
    tween->onComplete([this] { _fade.reset(); });
    _fade = _juggler->add(tween);
}

}  // namespace billiard
