/*
 * Translates mouse touches and key presses into messages to the table layer, which carry aim,
 * power and spin. A mouse press runs through onMouse: began stores the touch id and press point,
 * moves set the power through cuePowUpdate, and the end clears the press and asks the table
 * mediator to shoot. Keys act on their own, but share state with the mouse: Ctrl diverts pointer
 * moves to spin, and the stored press point decides whether power cancel and, in mouse control,
 * fine turns apply. Mouse and key handlers are bound separately and removed together by unbind.
 */
#include "billiard/view/fui/comp/game/PcMouseAndKeys.h"

#include <algorithm>
#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/CueAim.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "common/math/Math2.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/sdl/KeyCodes.h"

namespace billiard {

using common::Math2;
using common::Vector2D;
using platform::KeyCodes;
using platform::Touch;
using platform::TouchEvent;
using platform::TouchPhase;
using F = VarevedGameFacade;

namespace {

constexpr std::uint32_t KEY_C = 'C', KEY_Q = 'Q', KEY_W = 'W', KEY_S = 'S', KEY_A = 'A', KEY_D = 'D',
                        KEY_Z = 'Z', KEY_X = 'X';
constexpr double SPIN_STEP = 0.1;
constexpr double TURN_STEP = 0.5;

}  // namespace

PcMouseAndKeys::PcMouseAndKeys(GameTopContanter& top) : _top(top) {}

PcMouseAndKeys::~PcMouseAndKeys() {
    // Unbinding goes through _top and its touch layer, so both must still be usable when this
    // object is destroyed.
    unbind();
}

void PcMouseAndKeys::notePointer(float globalX, float globalY) {
    // A position that is not finite is ignored and the last good one stays, which keeps bad
    // numbers out of the aim sent by bindMouse.
    if (std::isfinite(globalX) && std::isfinite(globalY)) _pcMouseInitPos = Vector2D{globalX, globalY};
}

void PcMouseAndKeys::bindMouse() {
    if (_mouseListener) return;
    if (_pcMouseInitPos) {
        const platform::Point2D p = _top._touchLayer->globalToLocal(
            {static_cast<float>(_pcMouseInitPos->x), static_cast<float>(_pcMouseInitPos->y)});
        // Layer units divided by the table scale give table units: at a scale of 2, layer x 300 is
        // table x 150.
        const double ts = _top.tableScale();
        _currMousePos = {p.x / ts, p.y / ts};
        _top.send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, _currMousePos);
    }
    _mouseListener = _top._touchLayer->addEventListener(
        platform::DisplayEvent::TOUCH,
        [this](platform::DisplayEvent& e) { onMouse(static_cast<TouchEvent&>(e)); });
}

void PcMouseAndKeys::bindKeys(platform::Stage* stage) {
    // Earlier handlers go first, so binding again, even to the same stage, does not make one key
    // press act twice.
    unbindKeys();
    if (!stage) return;
    _keyStage = stage;
    _keyToken = std::make_shared<bool>(true);
    // The handlers hold the token weakly and test it before touching this object; a strong copy
    // would keep it alive and defeat the test.
    std::weak_ptr<bool> token = _keyToken;
    _keyDownListener =
        stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this, token](platform::DisplayEvent& e) {
            if (!token.expired()) onKeyDown(static_cast<platform::KeyboardEvent&>(e).keyCode());
        });
    _keyUpListener =
        stage->addEventListener(platform::KeyboardEvent::KEY_UP, [this, token](platform::DisplayEvent& e) {
            if (!token.expired()) onKeyUp(static_cast<platform::KeyboardEvent&>(e).keyCode());
        });
}

void PcMouseAndKeys::unbindKeys(bool stageAlive) {
    // Dropping the token comes first and is unconditional, so the handlers are dead even when the
    // branch below leaves them on the stage.
    _keyToken.reset();
    // The stage is only touched while it surely stands: the layer is on a stage, or is just
    // leaving one. A stage being torn down has already let go of the layer.
    if (_keyStage && (stageAlive || _top.stage())) {
        _keyStage->removeEventListener(_keyDownListener);
        _keyStage->removeEventListener(_keyUpListener);
    }
    _keyStage = nullptr;
    _keyDownListener = _keyUpListener = 0;
    // With the handlers gone the key-up of a held Ctrl would not arrive, and the flag would stay
    // set into the next binding.
    _isCtrKeyDown = false;
    _angleDownPos.reset();
}

void PcMouseAndKeys::unbind() {
    if (_mouseListener) _top._touchLayer->removeEventListener(_mouseListener);
    _mouseListener = 0;
    _pcDownPos.reset();
    _pcTouchId = -1;
    unbindKeys();
}

// --- mouse ---

void PcMouseAndKeys::onMouse(TouchEvent& e) {
    for (const Touch* t : e.getTouches(_top._touchLayer.get())) {
        if (!_mouseListener) return;  // a shot from this event unbound the controls
        if (t->phase == TouchPhase::Stationary) continue;
        const bool ok = _top.acceptable(*t);
        const Vector2D lp = ok ? _top.layerPoint(*t) : Vector2D{};
        switch (t->phase) {
            case TouchPhase::Hover:
            case TouchPhase::Moved:
                if (!ok) break;
                // Ctrl comes before aim and power: while it is held, pointer moves change neither,
                // even with the button down.
                if (_isCtrKeyDown) {
                    changeSpinAtCtrlDown(lp);
                } else if (!_top._mouseButtonDown) {
                    // The aim follows the pointer only while the button is up; a press freezes it,
                    // so the pull that sets the power does not also turn the cue.
                    const double ts = _top.tableScale();
                    _currMousePos = {lp.x / ts, lp.y / ts};
                    _top.send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, _currMousePos);
                } else if (t->phase == TouchPhase::Moved && t->id == _pcTouchId) {
                    cuePowUpdate(lp);
                }
                break;
            case TouchPhase::Began:
                // One press at a time: a further touch is ignored while the first is held, and a
                // press at a point the layer does not accept starts nothing.
                if (_pcTouchId != -1 || _top._mouseButtonDown || !ok) break;
                _pcTouchId = t->id;
                _top._mouseButtonDown = true;
                _pcDownPos = lp;
                break;
            case TouchPhase::Ended:
                // Acceptance is not asked for here, so a press that began on the table also ends
                // when it is released outside it.
                if (t->id != _pcTouchId) break;
                // The press is cleared before the shot because the shot can unbind these controls
                // while this handler is still running.
                _pcTouchId = -1;
                _top._mouseButtonDown = false;
                _pcDownPos.reset();
                // A press the platform cut short (focus lost) shoots nothing.
                if (!t->cancelled) {
                    if (auto* tm = _top.table()) tm->operEvtStartHitBall();
                }
                break;
            default:
                break;
        }
    }
}

void PcMouseAndKeys::cuePowUpdate(const Vector2D& p) {
    if (!_pcDownPos) return;
    const double ts = _top.tableScale();
    // u runs from the press point to the cue ball and w from the press point to the pointer, both
    // in layer units. With the press at (0, 0), the ball at (100, 0) and the pointer at (30, 40),
    // q is 3000 and the power 3000 / 100 = 30; the sideways 40 adds nothing.
    const Vector2D u{gameTable().aim.startP.x * ts - _pcDownPos->x,
                     gameTable().aim.startP.y * ts - _pcDownPos->y};
    const Vector2D w{p.x - _pcDownPos->x, p.y - _pcDownPos->y};
    const double q = Vector2D::dot(u, w);
    const double ul = u.length();
    // Only the part of the pull that points at the cue ball counts.
    double len = q > 0 && ul > 0 ? q / ul : 0;
    auto* tm = _top.table();
    const double cap = tm ? static_cast<double>(tm->maxPow()) : 100;
    len = std::min(len, cap);
    _top.send(F::UPDATE_CUE_POWER_AND_VIEW, Math2::toInt(len));
}

void PcMouseAndKeys::changeSpinAtCtrlDown(const Vector2D& p) {
    // The first point after Ctrl goes down only becomes the anchor and sends no message, so the
    // spin does not jump to where the pointer happens to be.
    if (!_angleDownPos) {
        _angleDownPos = p;
        return;
    }
    const double k = GameTopContanter::CTR_KEY_SCALE;
    // The layer's y runs up the screen and the spin selector's down, so y is turned round.
    _top.send(F::UPDATE_GUIDE_ANDLE_BY_MOVE,
              Vector2D{(p.x - _angleDownPos->x) / k, -(p.y - _angleDownPos->y) / k});
    _top.addOperVal(11);
}

// --- keys ---

void PcMouseAndKeys::onKeyDown(std::uint32_t code) {
    switch (code) {
        case KeyCodes::SHIFT:
            _top.send(F::CHANGE_PC_CTR_MODE);
            break;
        case KeyCodes::CONTROL:
            _isCtrKeyDown = true;
            break;
        case KeyCodes::ESCAPE:
        case KEY_C:
            // Acts only during a mouse press. The press point is kept, so a further pull sets the
            // power again.
            if (_pcDownPos) _top.send(F::UPDATE_CUE_POWER_AND_VIEW, 0);
            break;
        case KEY_Q:
            _top.send(F::RESET_GUIDE_ANGLE_AND_POW);
            break;
        case KEY_W:
            spinStep(0, -SPIN_STEP);
            break;
        case KEY_S:
            spinStep(0, SPIN_STEP);
            break;
        case KEY_A:
            spinStep(-SPIN_STEP, 0);
            break;
        case KEY_D:
            spinStep(SPIN_STEP, 0);
            break;
        case KEY_Z:
        case KeyCodes::LEFT:
            fineTurn(TURN_STEP);
            break;
        case KEY_X:
        case KeyCodes::RIGHT:
            fineTurn(-TURN_STEP);
            break;
        default:
            break;
    }
}

void PcMouseAndKeys::onKeyUp(std::uint32_t code) {
    if (code != KeyCodes::CONTROL) return;
    _isCtrKeyDown = false;
    // The next Ctrl press thus takes a new anchor instead of measuring from the old one.
    _angleDownPos.reset();
}

void PcMouseAndKeys::spinStep(double dx, double dy) {
    auto* tm = _top.table();
    if (!tm) return;
    const Vector2D now = tm->hitBallVo().guideBallPoint;
    const Vector2D p{now.x + dx, now.y + dy};
    auto* g = _top.game();
    // A spin limit of 5 gives 0.5, and without a game the limit is 1, the selector's full radius.
    const double limit = std::min(g ? g->maxSpin() / 10.0 : 1.0, 1.0);
    // A step beyond the limit is dropped, not shortened: at limit 0.5 a step from (0.5, 0) to
    // (0.6, 0) sends nothing. Written as a negated comparison, the test also turns away NaN.
    if (!(p.length() <= limit)) return;
    _top.send(F::UPDATE_GUIDE_ANGLE, p);
    _top.addOperVal(9);
}

void PcMouseAndKeys::fineTurn(double step) {
    // Touch control: only while nothing holds the table; mouse control: only while the button is
    // held over it (the aim is frozen then).
    const bool allowed =
        _top._mode == GameTopContanter::Mode::Mouse ? _pcDownPos.has_value() : !_top._mouseButtonDown;
    // The layer must be bound too, because the key handlers have a binding of their own and may be
    // called while the table controls are off.
    if (!allowed || !_top._bound) return;
    CueAim::updateCueVelo(step);
    _top.addOperVal(10);
}

}  // namespace billiard
