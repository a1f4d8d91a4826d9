/*
 * Turns touches on the billiard table into aim, power, spin and ball placement, sent on mostly as
 * notifications, and stacks the finger ring, touch area, cue sticks, hand marker and messages.
 * addEvts picks mouse, ring or direct control; route then hands touches to the gesture code or,
 * while a bar is held, to the code for the finger beside it. The stored touch ids tell which
 * finger does what, and closeGesture or removeEvts clears them. Aim changes go out as a point in
 * table units for the cue ball to aim at.
 */
#include "billiard/view/fui/comp/game/GameTopContanter.h"

#include <algorithm>
#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/game/NullCuesView.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "billiard/view/fui/comp/game/HandComp.h"
#include "billiard/view/fui/comp/game/MicroVelo.h"
#include "billiard/view/fui/comp/game/PcMouseAndKeys.h"
#include "billiard/view/fui/comp/game/TableTipsComp.h"
#include "common/math/Math2.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/draw/Shape.h"
#include "uitls/BallUtils.h"

namespace billiard {

using common::Math2;
using common::ScreenUtils;
using common::Vector2D;
using platform::Touch;
using platform::TouchEvent;
using platform::TouchPhase;
using F = VarevedGameFacade;

namespace {

// White at half opacity between the two radii, centred in a square of the outer diameter.
platform::BitmapData drawRing(int outter, int inner) {
    // The outer radius is at least 1, so the bitmap has a size, and the inner one is held between
    // 0 and the outer. The second circle in the same fill cuts the hole. Radii 60 and 40 give a
    // 120 by 120 bitmap with a band 20 wide.
    const int ro = std::max(outter, 1), ri = std::clamp(inner, 0, ro);
    platform::Shape shape;
    shape.graphics.beginFill(0xFFFFFF, 0.5);
    shape.graphics.drawCircle(0, 0, ro);
    if (ri > 0) shape.graphics.drawCircle(0, 0, ri);
    shape.graphics.endFill();
    platform::BitmapData bmp(2 * ro, 2 * ro);
    bmp.draw(shape, platform::DrawMatrix::translation(ro, ro));
    return bmp;
}

bool finite(const Vector2D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

double angleOf(const Vector2D& v) {
    return Math2::atan2(v.y, v.x);
}

}  // namespace

// Divided by the table scale so that a drag over the same stretch of table turns the aim by the
// same angle at any size. A scale of 0 or less counts as 1.
double GameTopContanter::VAL_VELO_MICRT() {
    const double s = ScreenUtils::tableScale();
    return _ORIGION_VAL_VELO_MICRT / (s > 0 ? s : 1);
}

GameTopContanter::GameTopContanter() : GameTopContanter(Env{}) {}

GameTopContanter::GameTopContanter(Env env)
    : _env(std::move(env)),
      _ringLayer(std::make_shared<platform::Sprite>()),
      _touchLayer(std::make_shared<platform::Sprite>()),
      _cueLayer(std::make_shared<platform::Sprite>()),
      _operLayer(std::make_shared<platform::Sprite>()),
      _trickEditCont(std::make_shared<platform::Sprite>()) {
    _juggler->attach(loop());
    _pc = std::make_unique<PcMouseAndKeys>(*this);
    _cues = _env.cues;
    if (!_cues) {
        _cues = std::make_shared<NullCuesView>(
            timers(), [this](const std::string& name, std::any body) { send(name, std::move(body)); });
    }
    const double ts = tableScale();
    const bool pad = ScreenUtils::isPad();
    _tableWidth = _env.tableWidth > 0 ? _env.tableWidth : static_cast<float>(TABLE_PICTURE_W * ts);
    _tableHeight = _env.tableHeight > 0 ? _env.tableHeight : static_cast<float>(TABLE_PICTURE_H * ts);

    // 1. The ring, under the touch layer so that it never catches a touch.
    _ringInner = (pad ? _PAD_HELP_CIRCLE_INNER_RADIUS : _PHONE_HELP_CIRCLE_INNER_RADIUS) * ts;
    _ringOutter = (pad ? _PAD_HELP_CIRCLE_OUTTER_RADIUS : _PHONE_HELP_CIRCLE_OUTTER_RADIUS) * ts;
    const int ro = Math2::toInt(_ringOutter), ri = Math2::toInt(_ringInner);
    platform::BitmapData ring = _env.ringPicture ? _env.ringPicture(ro, ri) : drawRing(ro, ri);
    _ringAim = std::make_shared<platform::Image>();
    // Without a picture the ring image stays empty, but ring control still works, since the
    // gesture compares distances with _ringInner and _ringOutter and not with the image.
    if (!ring.empty()) {
        auto src = platform::TextureSource::fromRgba(ring.rgba(), ring.width(), ring.height());
        src->debugName = "aimRing";
        _ringAim->setTexture(std::make_shared<platform::Texture>(src));
        // The pivot in the middle lets startRingGesture centre the ring on the finger by setting
        // its position alone.
        _ringAim->setPivot(static_cast<float>(ring.width()) / 2, static_cast<float>(ring.height()) / 2);
    } else {
        logError("GameTopContanter: the finger ring has no picture");
    }
    _ringAim->setVisible(false);
    _ringAim->setTouchable(false);
    _ringLayer->addChild(_ringAim);
    addChild(_ringLayer);

    // 2. The touch layer: a clear rectangle over the whole table picture, the trick editor's
    // container and the fine-turn arrows.
    _touchRect = std::make_shared<platform::Quad>(_tableWidth, _tableHeight, 0x000000);
    _touchRect->setAlpha(0);
    _touchRect->setPosition(static_cast<float>(-30 * ts), static_cast<float>(-30 * ts));
    _touchLayer->addChild(_touchRect);
    _trickEditCont->setScale(static_cast<float>(ts));
    _trickEditCont->setVisible(false);
    _touchLayer->addChild(_trickEditCont);
    // The arrows call turnAim directly, because setVeloMicro ignores a turn while no finger or
    // button is held on the table.
    _microVelo = std::make_shared<MicroVelo>(timers(), _juggler, [this](double val) { turnAim(val); });
    _microVelo->setScale(static_cast<float>(ts));
    _touchLayer->addChild(_microVelo);
    addChild(_touchLayer);

    // 3. The cue sticks, drawn over the table picture only: a stick drawn back past the rail
    // would otherwise cover the seat panels, the banner and the bars beside the PC's stage. Where
    // the sticks rest beside the table (the phone's long sides), the clip takes in their band.
    if (auto drawn = std::dynamic_pointer_cast<platform::DisplayObject>(_cues)) _cueLayer->addChild(drawn);
    float clipTop = _touchRect->y(), clipBottom = clipTop + _tableHeight;
    const CuesView::RestPlaces& rest = CuesView::restPlaces(common::ScreenUtils::isPad());
    // At table scale 1 the top starts at -30. The phone's seat 2 rests at y -44, so it moves the
    // top to -54; the pad's sticks rest at y 398 and leave the top alone.
    for (const auto& place : {rest.seat1, rest.seat2}) {
        constexpr double kHalfStick = 10;  // table units, wider than half the cue picture
        clipTop = std::min(clipTop, static_cast<float>((place.y - kHalfStick) * ts));
        clipBottom = std::max(clipBottom, static_cast<float>((place.y + kHalfStick) * ts));
    }
    auto cueClip = std::make_shared<platform::Quad>(_tableWidth, clipBottom - clipTop, 0x000000);
    cueClip->setPosition(_touchRect->x(), clipTop);
    _cueLayer->setMask(cueClip);
    addChild(_cueLayer);

    // 4. The ball-in-hand marker.
    _handComp = std::make_shared<HandComp>(
        pad, ScreenUtils::gpu2dScaleFactor() > 0 ? ScreenUtils::gpu2dScaleFactor() : 1.0);
    _handComp->setVisible(false);
    _operLayer->addChild(_handComp);
    addChild(_operLayer);

    // 5. The table messages.
    TableTipsComp::Layout layout{_tableWidth, _tableHeight, ts, pad};
    _tableTips = std::make_shared<TableTipsComp>(
        timers(), _juggler, [this] { return nowMs(); }, layout);
    _tableTips->setTouchable(false);
    addChild(_tableTips);

    // The pointer's last place, so that mouse control can aim at it when it is bound.
    addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        for (const auto& t : static_cast<TouchEvent&>(e).touches()) {
            if (t.id == 0 && t.phase != TouchPhase::Stationary) _pc->notePointer(t.globalX, t.globalY);
        }
    });
    // Off the stage the keys have nowhere to come from.
    addEventListener(platform::DisplayEvent::REMOVED_FROM_STAGE,
                     [this](platform::DisplayEvent&) { _pc->unbindKeys(true); });
}

GameTopContanter::~GameTopContanter() {
    *_alive = false;
    // The listeners and timers call back into this object, so they go first. removeEvts still uses
    // _pc, which is why _pc is reset only afterwards.
    removeEvts();
    removeHandEvt();
    _pc.reset();
    // The components keep the juggler; it stops here with its owner.
    _juggler->removeAll();
    _juggler->detach();
}

// --- outside world ---

platform::MainLoop& GameTopContanter::loop() const {
    return _env.loop ? *_env.loop : platform::MainLoop::instance();
}

std::int64_t GameTopContanter::nowMs() const {
    return loop().nowMs();
}

platform::TimerService& GameTopContanter::timers() const {
    return loop().timers();
}

void GameTopContanter::send(const std::string& name, std::any body) {
    if (_env.send)
        _env.send(name, std::move(body));
    else
        F::getInstance().sendNotification(name, std::move(body));
}

// Looked up anew on each call and possibly null, so callers test the result and no pointer to the
// mediator is kept between touches.
TableMediator* GameTopContanter::table() const {
    if (_env.table) return _env.table();
    return F::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
}

AbstractGameDataProxy* GameTopContanter::game() const {
    return _env.game ? _env.game() : AbstractGameDataProxy::proxy();
}

void GameTopContanter::addOperVal(int index) {
    if (auto* g = game()) g->addOperVal(index);
}

// Without a game the limit is 100, so a pull still gives a bounded power.
int GameTopContanter::maxPow() const {
    auto* g = game();
    return g ? g->maxPow() : 100;
}

void GameTopContanter::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        ModelLog::error(line);
}

// Never 0 or negative, since the touch code divides by it to get from layer points to table units.
double GameTopContanter::tableScale() const {
    const double s = ScreenUtils::tableScale();
    return s > 0 ? s : 1;
}

// --- binding ---

void GameTopContanter::addEvts() {
    // A second binding without an unbinding in between would double every handler.
    if (_bound) removeEvts();
    _bound = true;
    // The platform gives the default, a loaded config replaces it, and a function in Env overrides
    // both.
    bool touch = !CC::IS_PC_VER();
    if (_env.useMobileCtr) {
        touch = _env.useMobileCtr();
    } else if (auto* config = ConfigProxy::proxy()) {
        touch = config->usetUseMobileCtr();
    }
    // The sticks lie over the touch layer. With the mouse they must not catch the pointer: the
    // stick left behind the cue ball by the last aim often lies where the pointer rests after a
    // pull, and over it hovering would no longer aim and a press would not pull.
    _cueLayer->setTouchable(touch);
    if (touch) {
        bool ring = false;
        if (_env.ctrUserRing) {
            ring = _env.ctrUserRing();
        } else if (auto* player = PlayerProxy::proxy()) {
            ring = player->ctrUserRing();
        }
        _pow = 0;
        _mode = ring ? Mode::Ring : Mode::Direct;
        _tableListener = _touchLayer->addEventListener(
            platform::DisplayEvent::TOUCH,
            [this](platform::DisplayEvent& e) { onTableTouch(static_cast<TouchEvent&>(e)); });
        // The sticks lie outside the touch layer, so the current one needs a listener of its own.
        bindStick();
        _microVelo->addEvt();
        _microVelo->setVeloMicroVisible(true);
    } else {
        _mode = Mode::Mouse;
        _pc->bindMouse();
    }
    // The keys do not depend on the choice above: a PC with touch control turned on gets both.
    const bool pc = _env.isPcVer ? _env.isPcVer() : CC::IS_PC_VER();
    if (pc) _pc->bindKeys(_env.keyStage ? _env.keyStage() : stage());
}

// Drops a gesture under way without a shot or a new aim, and may be called when nothing is bound.
// Unlike closeGesture it does not itself send SET_CUE_CTR_VISIBLE.
void GameTopContanter::removeEvts() {
    _firstToucdhId = -1;
    _secondToucdhId = -1;
    _secondType = 0;
    setCueCtrBarFirstTouchId(-1);
    _cueCtrBarSecondTouchId = -1;
    _mouseButtonDown = false;
    _firstLifted = false;
    _pc->unbind();
    if (_tableListener) _touchLayer->removeEventListener(_tableListener);
    _tableListener = 0;
    unbindStick();
    _microVelo->removeEvt();
    // A ring or a bar fade still waiting would otherwise act in the next turn.
    cancelRingTimer();
    _ringAim->setVisible(false);
    cancelBarHideTimer();
    _mode = Mode::None;
    _bound = false;
}

void GameTopContanter::bindStick() {
    // The stick the aim view is using comes first. Failing that, the current player decides:
    // player 0, or no game at all, gives seat 1.
    ICueSiteComp* stick = nullptr;
    if (auto* t = table()) stick = t->aimsView().currCueSiteComp();
    if (!stick) {
        auto* g = game();
        stick = &_cues->getCurrCueComp(!g || g->currPlayer() == 0);
    }
    auto* drawn = dynamic_cast<platform::DisplayObject*>(stick);
    if (!drawn) return;  // a stick that draws nothing takes no touches
    // Only a weak pointer is kept, so that unbindStick can tell whether the stick still exists. A
    // stick that no shared pointer owns gives null here and is not bound.
    auto held = drawn->weak_from_this().lock();
    if (!held) return;
    _boundStick = held;
    _cueListener = held->addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        onCueTouch(static_cast<TouchEvent&>(e));
    });
}

void GameTopContanter::unbindStick() {
    if (auto stick = _boundStick.lock(); stick && _cueListener) stick->removeEventListener(_cueListener);
    _boundStick.reset();
    _cueListener = 0;
}

// Any value but -1 makes route hand the table's touches to processCueCtrBarSecondTouch. After -1
// the normal gestures come back only once the finger beside the bar has lifted too.
void GameTopContanter::setCueCtrBarFirstTouchId(int value) {
    _cueCtrBarFirstTouchId = value;
}

// --- routing ---

bool GameTopContanter::acceptable(const Touch& t) const {
    // NaN would pass the range test below, since every comparison with it is false, so finiteness
    // is checked first.
    if (!std::isfinite(t.globalX) || !std::isfinite(t.globalY)) return false;
    // The edges count as inside: an x equal to the stage width passes. Off the stage only the
    // finite test applies.
    if (auto* st = const_cast<GameTopContanter*>(this)->stage()) {
        if (t.globalX < 0 || t.globalY < 0 || t.globalX > st->stageWidth() || t.globalY > st->stageHeight())
            return false;
    }
    return true;
}

// Gives this component's coordinates, while _secondPos holds global ones; the two must not be
// mixed in one difference.
Vector2D GameTopContanter::layerPoint(const Touch& t) const {
    const platform::Point2D p = t.getLocation(this);
    return {p.x, p.y};
}

void GameTopContanter::onTableTouch(TouchEvent& e) {
    route(e, _touchLayer.get(), false);
}

void GameTopContanter::onCueTouch(TouchEvent& e) {
    if (auto stick = _boundStick.lock()) route(e, stick.get(), true);
}

void GameTopContanter::route(TouchEvent& e, const platform::DisplayObject* on, bool cueHandler) {
    if (!_bound || (_mode != Mode::Ring && _mode != Mode::Direct)) return;
    // While a bar holds its power touch (and until the finger beside it lifts) the table's
    // touches belong to that finger.
    if (_cueCtrBarFirstTouchId != -1 || _cueCtrBarSecondTouchId != -1) {
        // processCueCtrBarSecondTouch looks only at touches on the touch layer, so an event from
        // the stick is dropped here.
        if (!cueHandler) processCueCtrBarSecondTouch(e);
        return;
    }
    const auto touches = e.getTouches(on);
    if (_firstToucdhId == -1) {
        const Touch* t = nullptr;
        for (const Touch* c : touches) {
            if (c->phase != TouchPhase::Stationary) {
                t = c;
                break;
            }
        }
        if (!t || !acceptable(*t)) return;
        // With Ctrl held, moving the pointer changes the spin and starts no gesture.
        if (_pc->isCtrKeyDown() && (t->phase == TouchPhase::Hover || t->phase == TouchPhase::Moved)) {
            _pc->changeSpinAtCtrlDown(layerPoint(*t));
            return;
        }
        // Only a press starts a gesture. A finger that was already down when the controls were
        // bound does nothing until it lifts and presses again.
        if (t->phase != TouchPhase::Began) return;
        // In ring mode a touch on the stick itself still runs as a direct gesture; only the table
        // uses the ring.
        if (_mode == Mode::Ring && !cueHandler)
            startRingGesture(*t);
        else
            startDirectGesture(*t, cueHandler);
        return;
    }
    for (const Touch* t : touches) {
        if (!_bound) return;  // a shot from an earlier touch unbound the controls
        // The flag is false only for a table touch in ring mode; direct mode and touches on the
        // stick give true.
        gestureTouch(*t, !(_mode == Mode::Ring && !cueHandler));
    }
}

// --- ring mode ---

void GameTopContanter::startRingGesture(const Touch& t) {
    _directDownTime = nowMs();
    _firstToucdhId = t.id;
    _secondToucdhId = -1;
    _firstLifted = false;
    _isCueTouch = false;
    _downPos = _firstLastPos = layerPoint(t);
    _mouseButtonDown = true;
    _ringAim->setPosition(static_cast<float>(_downPos.x), static_cast<float>(_downPos.y));
    _ringAim->setVisible(false);
    cancelRingTimer();
    std::weak_ptr<bool> alive = _alive;
    // The ring appears only after the delay, so a quicker release shows none. The weak token
    // expires with this component, and a timer that fires after that does nothing.
    _delayShowRingAimRingStr = timers().setTimeout(RING_DELAY_MS, [this, alive] {
        if (alive.expired()) return;
        _delayShowRingAimRingStr = 0;
        _ringAim->setVisible(true);
    });
}

// A gesture's later touches, in ring mode or direct: the first finger aims (and in ring mode
// pulls the power), a second one spins or, in direct mode on the lower half, sets the power.
void GameTopContanter::gestureTouch(const Touch& t, bool direct) {
    if (_pc->isCtrKeyDown() && (t.phase == TouchPhase::Hover || t.phase == TouchPhase::Moved)) {
        if (acceptable(t)) _pc->changeSpinAtCtrlDown(layerPoint(t));
        return;
    }
    switch (t.phase) {
        case TouchPhase::Began:
            if (t.id == _firstToucdhId || t.id == _secondToucdhId) return;  // an id already in use
            // A second finger joins only while the first is still down and no other holds the
            // place; further fingers are ignored.
            if (_secondToucdhId == -1 && !_firstLifted && acceptable(t)) secondFingerBegan(t, direct);
            return;
        case TouchPhase::Moved:
            if (!acceptable(t)) return;
            if (t.id == _firstToucdhId && !_firstLifted) {
                if (direct)
                    directMove(layerPoint(t));
                else
                    ringMove(layerPoint(t));
            } else if (t.id == _secondToucdhId) {
                if (_secondType == _SECOND_TYPE_SPIN) {
                    const double ts = tableScale();
                    // Measured from where the second finger went down, not from the last move, so
                    // each message carries the whole offset and returning to the start gives {0,
                    // 0}.
                    sendSpinOffset({(t.globalX - _secondPos.x) / _SPIN_SCALE * ts,
                                    (t.globalY - _secondPos.y) / _SPIN_SCALE * ts});
                } else {
                    // Only the downward distance counts. With a limit of 100, a drag of 140 down
                    // gives 100 and a drag upward gives 0. The inner max keeps the upper bound
                    // from falling below the lower one, which std::clamp requires.
                    _pow = std::clamp(Math2::toInt(t.globalY - _secondPos.y), 0, std::max(maxPow(), 0));
                    send(F::UPDATE_CUE_POWER_AND_VIEW, _pow);
                }
            }
            return;
        case TouchPhase::Ended:
            if (t.id == _firstToucdhId && !_firstLifted) {
                // A cancelled first finger closes the gesture without aiming or shooting.
                if (t.cancelled) {
                    closeGesture();
                } else if (_secondToucdhId != -1) {
                    // The second finger is still at work, so the gesture stays open and keeps the
                    // first id; secondFingerEnded closes it when that finger lifts.
                    _firstLifted = true;
                } else if (direct) {
                    _firstToucdhId = -1;
                    _mouseButtonDown = false;
                    // A finger lifted off the stage counts as released at its last good position.
                    endVelo(acceptable(t) ? layerPoint(t) : _firstLastPos);
                } else {
                    ringRelease(acceptable(t) ? layerPoint(t) : _firstLastPos);
                }
            } else if (t.id == _secondToucdhId) {
                secondFingerEnded(t.cancelled);
            }
            return;
        default:
            return;
    }
}

void GameTopContanter::ringMove(const Vector2D& p) {
    auto* t = table();
    // The distance from the press decides between three zones. With radii 40 and 60, screen factor
    // 1 and a limit of 100: at 30 neither aim nor power changes from 0, at 50 the pull only aims,
    // and at 100 the 40 beyond the ring give 40 * 1.5 = 60 power, with circling turning the aim.
    const int d = Math2::toInt(Math2::getDist(_downPos.x, _downPos.y, p.x, p.y));
    const int e = Math2::toInt(d - _ringOutter);
    int pw = 0;
    if (e >= 0) {
        const double s = ScreenUtils::gpu2dScaleFactor() > 0 ? ScreenUtils::gpu2dScaleFactor() : 1;
        pw = std::min(Math2::toInt(e / s * 1.5), maxPow());
    }
    // ringRelease reads this value back to tell a pull with power from one without.
    if (t) t->setHitBallVoPow(pw);
    if (pw == 0 && d >= _ringInner) {
        // Slingshot: the cue ball aims away from the pull.
        if (const auto& ball = gameTable().guideBall) {
            // A press at (200, 100) pulled to (150, 100) aims at a point 50 to the right of the
            // ball. The pull is left unscaled, since the table scale does not change its
            // direction.
            send(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                 Vector2D{ball->positionX() + (_downPos.x - p.x), ball->positionY() + (_downPos.y - p.y)});
        }
    } else if (pw > 0) {
        // Circling beyond the ring turns the aim by part of the swept angle.
        const double a = angleOf({p.x - _downPos.x, p.y - _downPos.y});
        const double b = angleOf({_firstLastPos.x - _downPos.x, _firstLastPos.y - _downPos.y});
        double delta = a - b;
        // Between two moves the angle can jump across the seam at plus or minus pi: from 3.1 to
        // -3.1 the difference is -6.2, corrected to about 0.08. It must be corrected before the
        // factor 0.4, which would otherwise turn the jump into a real swing of the aim.
        if (std::fabs(delta) > 6) delta += delta > 0 ? -2 * Math2::PI : 2 * Math2::PI;
        setVeloMicro(0.4 * delta);
    }
    // Stored after the swept angle is taken, because that angle runs from the previous point to
    // this one.
    _firstLastPos = p;
    send(F::UPDATE_CUE_POWER_AND_VIEW, pw);
}

void GameTopContanter::ringRelease(const Vector2D& p) {
    // The gesture's state is cleared before the table is told, since a shot can unbind the
    // controls.
    _firstToucdhId = -1;
    _mouseButtonDown = false;
    cancelRingTimer();
    _ringAim->setVisible(false);
    // A short tap aims at the tapped point; a longer hold keeps the aim the moves have set.
    if (nowMs() - _directDownTime <= TAP_MS) aimAtLayerPoint(p);
    auto* t = table();
    // Recorded as 1 with power and 4 without; operEvtStartHitBall is called in both cases.
    addOperVal(t && t->hitBallVoPow() > 0 ? 1 : 4);
    if (t) t->operEvtStartHitBall();
}

// --- direct mode and the cue stick ---

void GameTopContanter::startDirectGesture(const Touch& t, bool isCueTouch) {
    _firstToucdhId = t.id;
    _secondToucdhId = -1;
    _firstLifted = false;
    _directDownTime = nowMs();
    _downPos = _firstLastPos = layerPoint(t);
    _mouseButtonDown = true;
    _isCueTouch = isCueTouch;
    cancelBarHideTimer();
    std::weak_ptr<bool> alive = _alive;
    // A hold longer than the delay hides the bars, while endVelo or closeGesture cancels the timer
    // and shows them again.
    _directHideCtrDelayTimer = timers().setTimeout(BAR_HIDE_DELAY_MS, [this, alive] {
        if (alive.expired()) return;
        _directHideCtrDelayTimer = 0;
        send(F::SET_CUE_CTR_VISIBLE, false);
    });
    const Vector2D v = gameTable().guideBall ? gameTable().guideBall->velocityClone() : Vector2D{1, 0};
    // The signs make the aim follow the finger in directMove. With the aim along +y, a drag toward
    // +x has to turn it by a negative angle to swing it toward +x; along -y, by a positive one.
    // They are taken at the press and stay fixed while the aim turns.
    _revX = v.y > 0;
    _revY = v.x < 0;
}

void GameTopContanter::directMove(const Vector2D& p) {
    if (_isCueTouch) {
        // The aim turns with the finger around the cue ball.
        if (const auto& ball = gameTable().guideBall) {
            const double ts = tableScale();
            const Vector2D c{ball->positionX() * ts, ball->positionY() * ts};
            const double a = angleOf({p.x - c.x, p.y - c.y});
            const double b = angleOf({_firstLastPos.x - c.x, _firstLastPos.y - c.y});
            // No correction at the seam is needed here: turnAim uses only the sine and cosine, so
            // a jump of -6.2 turns the aim to the same direction as 0.08.
            setVeloMicro(a - b);
        }
    } else {
        const double mx = p.x - _downPos.x, my = p.y - _downPos.y;
        // Only the longer of the two axes counts, so a slightly slanted drag is not added up from
        // both.
        const double s = std::fabs(mx) > std::fabs(my) ? (_revX ? -mx : mx) : (_revY ? -my : my);
        setVeloMicro(s / 2 * VAL_VELO_MICRT());
        // In a direct drag _downPos moves along, so each move counts only its own step. In ring
        // mode it stays at the press as the centre of the ring.
        _downPos = p;
    }
    _firstLastPos = p;
}

void GameTopContanter::endVelo(const Vector2D& p) {
    // Cancelled before the bars are shown, or a timer still waiting would hide them again.
    cancelBarHideTimer();
    if (nowMs() - _directDownTime <= TAP_MS) aimAtLayerPoint(p);
    send(F::SET_CUE_CTR_VISIBLE, true);
}

void GameTopContanter::secondFingerBegan(const Touch& t, bool direct) {
    _secondToucdhId = t.id;
    // Kept for the time the finger lifts: only a finger that joined a direct gesture can hold
    // power to shoot or drop.
    _secondDirect = direct;
    _secondPos = {t.globalX, t.globalY};
    // In a direct gesture the lower half of the screen, its middle line included, sets the power
    // and the upper half the spin. In a ring gesture the whole screen gives spin, as the first
    // finger already pulls the power.
    if (direct && t.globalY >= ScreenUtils::realScreenHeight() / 2) {
        _secondType = _SECOND_TYPE_POW;
        _pow = 0;
    } else {
        _secondType = _SECOND_TYPE_SPIN;
    }
}

void GameTopContanter::secondFingerEnded(bool cancelled) {
    // The type is copied and the finger's state cleared first, because the shot below can unbind
    // the controls and run removeEvts in the middle of this method.
    const int type = _secondType;
    _secondToucdhId = -1;
    _secondType = 0;
    // Only a power finger lifted by the player shoots; a spin finger never does.
    if (_secondDirect) {
        if (!cancelled && type == _SECOND_TYPE_POW && _pow > 0) {
            // Copied so that _pow is already 0 when the notifications go out. The order matters
            // too: the power is sent first, then the shot data is cloned, and the start comes
            // last.
            const int pw = _pow;
            _pow = 0;
            auto* t = table();
            send(F::UPDATE_CUE_POWER_AND_VIEW, pw);
            if (t) send(F::SET_HIT_BALL_VO, t->hitBallVoClone());
            send(F::START_HITTING_BALL, 0);
            addOperVal(13);
        } else if (type == _SECOND_TYPE_POW && _pow > 0) {
            dropPower();
        }
    }
    // If the shot unbound the controls there is nothing left to close. If the first finger is
    // still down after an ordinary lift, its gesture goes on and can take another second finger.
    if (_bound && (_firstLifted || cancelled)) closeGesture();
}

void GameTopContanter::dropPower() {
    // A power finger that did not shoot leaves no drawn-back stick behind.
    _pow = 0;
    send(F::UPDATE_CUE_POWER_AND_VIEW, 0);
}

void GameTopContanter::closeGesture() {
    // Both flags are read before the state below is cleared. A touch on the stick counts as direct
    // even in ring mode, since it too started the timer that hides the bars.
    const bool held = _firstToucdhId != -1;
    const bool direct = _mode == Mode::Direct || _isCueTouch;
    // Tested while the second finger's id and type are still set, so that a drawn-back stick
    // returns to zero power.
    if (_secondToucdhId != -1 && _secondDirect && _secondType == _SECOND_TYPE_POW && _pow > 0) dropPower();
    _firstToucdhId = -1;
    _secondToucdhId = -1;
    _secondType = 0;
    _firstLifted = false;
    _mouseButtonDown = false;
    cancelRingTimer();
    _ringAim->setVisible(false);
    if (held && direct) {
        // The bars faded out for the hold; the hold is over.
        cancelBarHideTimer();
        send(F::SET_CUE_CTR_VISIBLE, true);
    }
}

// --- the finger beside a held bar ---

void GameTopContanter::processCueCtrBarSecondTouch(const TouchEvent& e) {
    for (const Touch* t : e.getTouches(_touchLayer.get())) {
        if (t->id == _cueCtrBarFirstTouchId) continue;
        if (t->id != _cueCtrBarSecondTouchId && (t->id == _firstToucdhId || t->id == _secondToucdhId)) {
            // A table gesture the bar cut short ends with its finger, without acting.
            if (t->phase == TouchPhase::Ended) closeGesture();
            continue;
        }
        switch (t->phase) {
            case TouchPhase::Began: {
                if (_cueCtrBarSecondTouchId != -1 || !acceptable(*t)) break;
                _cueCtrBarSecondTouchId = t->id;
                // The upper half of the screen gives spin, while the lower half fine-turns the
                // aim, because the bar already holds the power.
                _secondType =
                    t->globalY < ScreenUtils::realScreenHeight() / 2 ? _SECOND_TYPE_SPIN : _SECOND_TYPE_VELO;
                const Vector2D v =
                    gameTable().guideBall ? gameTable().guideBall->velocityClone() : Vector2D{1, 0};
                if (ScreenUtils::isPad()) {
                    _revX = v.y < 0;
                    _revY = v.x > 0;
                } else {
                    _revX = v.x < 0;
                    _revY = v.y < 0;
                }
                _secondPos = {t->globalX, t->globalY};
                // setVeloMicro turns the aim only while this is set, and it also keeps a hand drag
                // from starting.
                _mouseButtonDown = true;
                // The spin moves on from the shot's own spin point, not from an earlier offset.
                if (_secondType == _SECOND_TYPE_SPIN) {
                    _spinPoint = {0, 0};
                    if (auto* tm = table()) {
                        const Vector2D gp = tm->hitBallVo().guideBallPoint;
                        // The shot's point is converted to the units of the offset messages. If it
                        // is not finite, the spin starts from {0, 0}.
                        if (finite(gp)) _spinPoint = {gp.x * SPIN_UNITS, gp.y * SPIN_UNITS};
                    }
                }
                break;
            }
            case TouchPhase::Moved: {
                if (t->id != _cueCtrBarSecondTouchId || !acceptable(*t)) break;
                const double dx = t->globalX - _secondPos.x, dy = t->globalY - _secondPos.y;
                if (_secondType == _SECOND_TYPE_VELO) {
                    const double s = std::fabs(dx) > std::fabs(dy) ? (_revX ? dx : -dx) : (_revY ? -dy : dy);
                    setVeloMicro(s / 2 * VAL_VELO_MICRT());
                } else {
                    // A fifth of each step is added to the running point: 10 to the right adds 2.
                    // gestureTouch instead measures the whole way from the press.
                    _spinPoint = {_spinPoint.x + dx / 5, _spinPoint.y + dy / 5};
                    sendSpinOffset(_spinPoint);
                }
                // Moved along after every step, so the next dx and dy cover only the new movement.
                _secondPos = {t->globalX, t->globalY};
                break;
            }
            case TouchPhase::Ended:
                // Lifting or cancelling this finger only frees its place; it never shoots.
                if (t->id != _cueCtrBarSecondTouchId) break;
                _cueCtrBarSecondTouchId = -1;
                _secondType = 0;
                _mouseButtonDown = false;
                break;
            default:
                break;
        }
    }
}

// --- aim helpers ---

void GameTopContanter::sendSpinOffset(const Vector2D& offset) {
    send(F::UPDATE_GUIDE_ANDLE_BY_MOVE, Vector2D{offset.x, offset.y});
}

// Converts a layer point to table units before sending it: at scale 2, (300, 200) becomes (150,
// 100).
void GameTopContanter::aimAtLayerPoint(const Vector2D& p) {
    const double ts = tableScale();
    send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D{p.x / ts, p.y / ts});
}

void GameTopContanter::setVeloMicro(double val) {
    // With the finger or button up, or after removeEvts, a late move no longer turns the aim.
    if (!_mouseButtonDown) return;
    turnAim(val);
}

void GameTopContanter::turnAim(double val) {
    // The aim is turned by rotating the ball's direction and sending the point one direction
    // vector away from the ball. With the ball at (100, 50), direction {1, 0} and a quarter turn,
    // that is (100, 51). A zero direction would give the ball's own place, which points nowhere,
    // so nothing is sent.
    const auto& ball = gameTable().guideBall;
    if (!ball || !std::isfinite(val)) return;
    const Vector2D d = ball->velocityClone();
    if (!finite(d) || (d.x == 0 && d.y == 0)) return;
    const double c = Math2::cos(val), s = Math2::sin(val);
    send(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
         Vector2D{ball->positionX() + d.x * c - d.y * s, ball->positionY() + d.x * s + d.y * c});
}

// An id of 0 means that no timer is waiting; the timer's own callback sets it as well.
void GameTopContanter::cancelRingTimer() {
    timers().cancel(_delayShowRingAimRingStr);
    _delayShowRingAimRingStr = 0;
}

void GameTopContanter::cancelBarHideTimer() {
    timers().cancel(_directHideCtrDelayTimer);
    _directHideCtrDelayTimer = 0;
}

// --- ball in hand ---

void GameTopContanter::showHand(bool isSelf) {
    // Placed before it is shown, so the marker does not appear at its old spot. For the other
    // player it is half transparent; dragging is enabled separately by addHandEvt.
    updateHandCompPosition();
    _handComp->setVisible(true);
    _handComp->setAlpha(isSelf ? 1.f : 0.5f);
    _handComp->setUseHandCursor(isSelf);
}

void GameTopContanter::unShowHand() {
    _handComp->setVisible(false);
}

void GameTopContanter::addHandEvt() {
    // A second listener would handle every touch twice, and the id of the first would be lost.
    if (_handListener) return;
    _handListener = _handComp->addEventListener(
        platform::DisplayEvent::TOUCH,
        [this](platform::DisplayEvent& e) { onHandTouch(static_cast<TouchEvent&>(e)); });
}

void GameTopContanter::removeHandEvt() {
    if (_handListener) _handComp->removeEventListener(_handListener);
    _handListener = 0;
    _handTouchId = -1;
    _handMoved = false;
}

void GameTopContanter::updateHandCompPosition() {
    if (const auto& ball = gameTable().guideBall)
        setGuideBallHandSpPosition(ball->positionX(), ball->positionY());
}

void GameTopContanter::setGuideBallHandSpPosition(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const double ts = tableScale();
    _handComp->setPosition(static_cast<float>(x * ts), static_cast<float>(y * ts));
}

void GameTopContanter::onHandTouch(TouchEvent& e) {
    for (const Touch* t : e.getTouches(_handComp.get())) {
        switch (t->phase) {
            case TouchPhase::Began:
                // A drag and an aim gesture exclude each other: while the table is held, the
                // marker cannot be picked up or moved.
                if (_handTouchId != -1 || _mouseButtonDown || !acceptable(*t)) break;
                _handTouchId = t->id;
                _handMoved = false;
                {
                    // The point inside the marker where the finger took hold is subtracted on
                    // every move, so the ball does not jump to the finger.
                    const platform::Point2D g = t->getLocation(_handComp.get());
                    _handGrab = {g.x, g.y};
                }
                break;
            case TouchPhase::Moved: {
                if (t->id != _handTouchId || _mouseButtonDown || !acceptable(*t)) break;
                const auto& ball = gameTable().guideBall;
                const auto& cfg = gameTable().tableConfig;
                if (!ball || !cfg) break;
                auto* tm = table();
                // The bounds are minimum x, maximum x, minimum y and maximum y. The kitchen's
                // narrower choice applies only when a mediator is there and says so.
                const double* range =
                    tm && tm->isGuideBallInKitchen() ? cfg->KITCHEN_RANGE : cfg->TABLE_RANGE;
                const double R = gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12;
                const double ts = tableScale();
                const Vector2D lp = layerPoint(*t);
                double px = (lp.x - _handGrab.x) / ts, py = (lp.y - _handGrab.y) / ts;
                // The whole ball stays inside. With a radius of 12 and an x range of 0 to 600, an
                // x of 5 becomes 12 and an x of 595 becomes 588.
                if (px - R < range[0])
                    px = range[0] + R;
                else if (px + R > range[1])
                    px = range[1] - R;
                if (py - R < range[2])
                    py = range[2] + R;
                else if (py + R > range[3])
                    py = range[3] - R;
                // The ball is moved directly on every step; no notification goes out from here
                // until finishHandDrag.
                ball->setPosition(px, py);
                ball->setLast_position();
                uitls::BallUtils::setBallAlphaAsMove(gameTable(), *ball);
                ball->updateVisualBall();
                // Uses the limited position, so the marker stops at the edge together with the
                // ball.
                _handComp->setPosition(static_cast<float>(px * ts), static_cast<float>(py * ts));
                _handMoved = true;
                break;
            }
            case TouchPhase::Ended:
                // A cancelled touch ends the drag in the same way as a lifted one, as the ball has
                // already moved.
                if (t->id == _handTouchId) finishHandDrag();
                break;
            default:
                break;
        }
    }
}

void GameTopContanter::finishHandDrag() {
    // Copied and cleared first, so that whatever the notification sets off finds no drag in
    // progress.
    const bool moved = _handMoved;
    _handTouchId = -1;
    _handMoved = false;
    // A drag that moved the ball always gets its final placement, even when an aim gesture held
    // the table at the release: otherwise the ball could stay on another and the opponent would
    // never learn where it went.
    if (moved || !_mouseButtonDown) send(F::MOVE_GUIDE_BALL_END);
}

// --- fine-turn arrows ---

void GameTopContanter::setVeloMicroVisible(bool val, bool imm) {
    // At game over the arrows go at once, not by a fade.
    if (!val) {
        if (auto* t = table(); t && t->isGameOver()) {
            _microVelo->setVeloMicroVisible(false, true);
            hideVeloMicro();
            return;
        }
    }
    _microVelo->setVeloMicroVisible(val, imm);
}

// Switches the arrows' visibility outright, while setVeloMicroVisible leaves the change to the
// arrows' own method.
void GameTopContanter::showVeloMicro() {
    _microVelo->setVisible(true);
}

void GameTopContanter::hideVeloMicro() {
    _microVelo->setVisible(false);
}

void GameTopContanter::setVeloMicroPosition() {
    const auto& ball = gameTable().guideBall;
    // Without a cue ball the arrows stay where they were.
    if (!ball) return;
    const double ts = tableScale();
    _microVelo->setPosition(static_cast<float>(ball->positionX() * ts),
                            static_cast<float>(ball->positionY() * ts));
}

void GameTopContanter::setVeloMicroAngle() {
    const auto& ball = gameTable().guideBall;
    if (!ball) return;
    const Vector2D d = ball->velocityClone();
    // A direction of zero has no angle, so the arrows keep their last rotation.
    if (!finite(d) || (d.x == 0 && d.y == 0)) return;
    _microVelo->setRotation(static_cast<float>(std::atan2(d.y, d.x)));
}

// --- table messages ---

void GameTopContanter::showTableTips(const std::string& tips) {
    _tableTips->showTableTips(tips);
}

// --- trick editor ---

void GameTopContanter::initTrickEditMoveSpr() {
    // The pad is made once and reused. If none can be made, that is logged and showing or hiding
    // it does nothing.
    if (_trickMoveBallComp) return;
    if (_env.makeTrickMoveBallComp) _trickMoveBallComp = _env.makeTrickMoveBallComp();
    if (!_trickMoveBallComp) logError("GameTopContanter: no trick move pad to make");
}

void GameTopContanter::showTrickEditMoveSpr() {
    if (_trickMoveBallComp) _touchLayer->addChild(_trickMoveBallComp);
}

void GameTopContanter::hideTrickEditMoveSpr() {
    // Only taken off the display list; the pad is kept for the next showing.
    if (_trickMoveBallComp) _trickMoveBallComp->removeFromParent();
}

void GameTopContanter::addTrickVrBall(const platform::DisplayObjectPtr& vrBall) {
    // The container carries the table scale, so the ball inside it is placed in table units. A
    // null ball is ignored.
    if (vrBall) _trickEditCont->addChild(vrBall);
}

}  // namespace billiard
