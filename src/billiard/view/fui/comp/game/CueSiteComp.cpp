/*
 * Draws one cue stick and carries out the moves its state machine decides on. The public calls on
 * animation and state go straight to _machine, which answers through the host methods animate,
 * setPlace, setDrawnBack and swapWithOther, and reads the stick and cue ball back through place,
 * drawnBack and cueBallAim. One tween runs at a time, held in _currTween and played by the
 * component's own juggler. The picture is fetched and given back through two functions in Env.
 */
#include "billiard/view/fui/comp/game/CueSiteComp.h"

#include <cmath>
#include <iostream>
#include <numbers>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/pic/AbstractCuePicProxy.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/FrameClock.h"
#include "platform/display/Image.h"
#include "platform/tween/Tween.h"

namespace billiard {

namespace {
using common::ScreenUtils;

// Fills the gaps in Env before the constructor's initializer list reads timers and notify for
// _machine. clock and cueBallAim may stay empty: the constructor and cueBallAim() choose their
// fallbacks.
CueSiteComp::Env completed(CueSiteComp::Env env) {
    if (!env.timers) env.timers = &platform::MainLoop::instance().timers();
    if (!env.notify)
        env.notify = [](const std::string& name, std::any body) {
            VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
        };
    if (!env.getCueSprite) env.getCueSprite = &CueSiteComp::packagedCueSprite;
    if (!env.releaseCueSprite) env.releaseCueSprite = &CueSiteComp::releasePackagedCueSprite;
    if (!env.logError) env.logError = [](const std::string& line) { std::cerr << "[cues] " << line << "\n"; };
    return env;
}

// The table's cue ball: its centre and the unit aim direction its velocity holds while aiming.
std::optional<CueStickMachine::CueBallAim> tableCueBall() {
    const auto& ball = gameTable().guideBall;
    if (!ball) return std::nullopt;
    CueStickMachine::CueBallAim aim{ball->positionClone(), ball->velocityClone()};
    // A velocity of {3, 4} has length 5 and becomes {0.6, 0.8}. A zero or non-finite length gives
    // {0, 0}, so there is no division by zero and no NaN in the direction.
    const double len = std::hypot(aim.direction.x, aim.direction.y);
    if (std::isfinite(len) && len > 0)
        aim.direction = {aim.direction.x / len, aim.direction.y / len};
    else
        aim.direction = {0, 0};
    return aim;
}
}  // namespace

// Scales the place from table units to the units that place() and setPlace use; at scale 2, (344,
// 398) becomes (688, 796). The angle is not scaled.
CueStickMachine::Place CueSiteComp::restPlace(double x, double y, double rotation) {
    const double s = ScreenUtils::tableScale();
    return {x * s, y * s, rotation};
}

CueSiteComp::CueSiteComp(double x, double y, double rotation) : CueSiteComp(x, y, rotation, Env{}) {}

// The order of the members matters: _env comes first because _machine is built from it, and
// _machine comes last so that the juggler and sprites it reaches through this host outlive it.
CueSiteComp::CueSiteComp(double x, double y, double rotation, Env env)
    : _env(completed(std::move(env))),
      _root(std::make_shared<platform::Sprite>()),
      _powCont(std::make_shared<platform::Sprite>()),
      _machine(*this, *_env.timers, _env.notify, restPlace(x, y, rotation),
               [this](const std::string& line) { logError(line); }) {
    if (_env.clock)
        _juggler.attach(*_env.clock);
    else
        _juggler.attach(platform::MainLoop::instance());
    _root->setName("root");
    _powCont->setName("powCont");
    // The shift is in this component's own coordinates, so it takes the table scale; the root's
    // scale below acts only on what lies inside the root.
    _root->setX(static_cast<float>(-BALL_RADIUS * ScreenUtils::tableScale()));
    _root->setScale(static_cast<float>(ScreenUtils::gpu2dScaleFactor()));
    _root->addChild(_powCont);
    addChild(_root);
    setPlace(_machine.origion());
}

CueSiteComp::~CueSiteComp() {
    // The running tween's callbacks hold this, so it leaves the juggler before anything is
    // destroyed.
    stopAnimation();
    _juggler.detach();
}

void CueSiteComp::logError(const std::string& line) const {
    _env.logError(line);
}

// --- the picture ---

std::shared_ptr<platform::Sprite> CueSiteComp::packagedCueSprite(const std::string& pId) {
    // The game's picture provider, with the cues it downloads, once it is there.
    if (auto* pics = AbstractCuePicProxy::proxy()) return pics->getCueSprite(pId);
    // Without a proxy the sprite is built here and is not null even when no texture is found, so
    // setCueType then shows an empty cue instead of taking its error path.
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->setName(pId);
    platform::TexturePtr tex = common::A::getTexture(cuePictureName(pId));
    if (!tex) tex = common::A::getTexture(cuePictureName(DEFAULT_CUE_ID));
    if (!tex) {
        std::cerr << "[cues] no picture for cue \"" << pId << "\" and no default cue picture\n";
        return sprite;
    }
    auto img = std::make_shared<platform::Image>(tex);
    img->setPosition(-32, -32);
    sprite->addChild(img);
    return sprite;
}

void CueSiteComp::releasePackagedCueSprite(const std::shared_ptr<platform::Sprite>& sprite) {
    if (!sprite) return;
    if (auto* pics = AbstractCuePicProxy::proxy()) return pics->releaseCueSprite(sprite);
    sprite->removeFromParent();
    sprite->removeChildren();
}

// The old picture is given back before the new one is fetched, even when pId is the same. If no
// sprite comes back, _cueType still holds the new id and the stick has no picture.
void CueSiteComp::setCueType(const std::string& pId) {
    if (_cueSpr) {
        _powCont->removeChild(_cueSpr.get());
        _env.releaseCueSprite(_cueSpr);
        _cueSpr.reset();
    }
    _cueType = pId;
    _cueSpr = _env.getCueSprite(pId);
    if (!_cueSpr) {
        logError("cue picture for \"" + pId + "\" not available");
        return;
    }
    _cueSpr->setRotation(static_cast<float>(std::numbers::pi / 2));
    _powCont->addChild(_cueSpr);
}

void CueSiteComp::clearCue() {
    _machine.resetCue();
    if (_cueSpr) {
        _powCont->removeChild(_cueSpr.get());
        _env.releaseCueSprite(_cueSpr);
        _cueSpr.reset();
    }
    _cueType.clear();
}

// --- the state machine's host ---

void CueSiteComp::animate(double delaySec, double durationSec, std::function<void(double ratio)> frame,
                          std::function<void()> end) {
    stopAnimation();
    // The tween writes through a raw pointer into this float, and the update callback shares its
    // ownership so that it lives as long as the callback. Halfway through the duration, frame
    // receives 0.5.
    auto ratio = std::make_shared<float>(0.f);
    auto tween = std::make_shared<platform::Tween>(this, durationSec, platform::Ease::Linear);
    tween->setDelay(delaySec);
    tween->animate(platform::TweenProperty::member(ratio.get()), 1.f);
    tween->onUpdate([ratio, frame = std::move(frame)] {
        if (frame) frame(*ratio);
    });
    // A plain pointer, because a shared one inside the tween's own callback would make the tween
    // keep itself alive.
    platform::Tween* self = tween.get();
    tween->onComplete([this, self, end = std::move(end)] {
        // Cleared before end runs, since end may start the next animation, whose tween must not be
        // wiped here. The comparison likewise spares a newer tween.
        if (_currTween.get() == self) _currTween.reset();
        if (end) end();
    });
    _currTween = _juggler.add(tween);
}

void CueSiteComp::stopAnimation() {
    if (_currTween) _juggler.remove(_currTween);
    _currTween.reset();
}

// Read from the display object, so a placement made from outside the machine counts as well.
CueStickMachine::Place CueSiteComp::place() const {
    return {x(), y(), rotation()};
}

void CueSiteComp::setPlace(const CueStickMachine::Place& p) {
    setPosition(static_cast<float>(p.x), static_cast<float>(p.y));
    setRotation(static_cast<float>(p.rotation));
}

// The power container's x is the only record of the draw: setDrawnBack(30) puts it at -30 and this
// returns 30.
double CueSiteComp::drawnBack() const {
    return -_powCont->x();
}

void CueSiteComp::setDrawnBack(double pow) {
    _powCont->setX(static_cast<float>(-pow));
}

void CueSiteComp::swapWithOther() {
    auto* other = _otherCueSiteComp;
    auto* cont = parent();
    // Depth can only be traded between children of one container, so without a partner, a parent
    // or a common parent nothing happens.
    if (!other || !cont || other->parent() != cont) return;
    cont->swapChildren(this, other);
}

std::optional<CueStickMachine::CueBallAim> CueSiteComp::cueBallAim() const {
    // The table's ball serves only when Env has no function; an empty answer from Env's function
    // is passed on as it is.
    return _env.cueBallAim ? _env.cueBallAim() : tableCueBall();
}

// --- ICueSiteComp ---

void CueSiteComp::resetCue() {
    // The picture and cue id stay, unlike in clearCue, which also gives the sprite back.
    _machine.resetCue();
}

void CueSiteComp::stopAndClearTweens() {
    _machine.stopAndClearTweens();
}

void CueSiteComp::startMoveCubToTable(double tx, double ty, double trotation) {
    _machine.startMoveCubToTable(tx, ty, trotation);
}

void CueSiteComp::startCueRotationTween(double durationSec, const common::Vector2D& tp) {
    _machine.startCueRotationTween(durationSec, tp);
}

void CueSiteComp::startCueRotationTweenFinal(double durationSec, const common::Vector2D& tp) {
    _machine.startCueRotationTweenFinal(durationSec, tp);
}

void CueSiteComp::startCuePowTween(int pow) {
    _machine.startCuePowTween(pow);
}

void CueSiteComp::updatePowPosition(double pow) {
    _machine.updatePowPosition(pow);
}

void CueSiteComp::startCueWaveInTween(double val) {
    _machine.startCueWaveInTween(val);
}

bool CueSiteComp::isWaveTween() const {
    return _machine.isWaveTween();
}

void CueSiteComp::setIsWaveTween(bool val) {
    _machine.setIsWaveTween(val);
}

void CueSiteComp::hittingBall() {
    _machine.hittingBall();
}

void CueSiteComp::startMoveCueFromTableTween(double delaySec) {
    _machine.startMoveCueFromTableTween(delaySec);
}

unsigned CueSiteComp::state() const {
    return _machine.state();
}

void CueSiteComp::setState(unsigned value) {
    _machine.setState(value);
}

}  // namespace billiard
