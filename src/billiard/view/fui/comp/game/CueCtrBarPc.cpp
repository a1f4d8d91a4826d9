/*
 * Builds a horizontal bar at the bottom of the screen and turns drags, a second touch and the Ctrl
 * key into power, spin and aim. onSlotTouch takes the first touch on the slot as the drag and
 * hands the others to handleTouch; during the drag the stage is watched as well, so touches
 * elsewhere reach the same method. From there secondTouchMoved and ctrlSpin send spin, and turnAim
 * sends a point to aim at. The stage pointers are borrowed and are dropped when the bar leaves the
 * stage. addEvts expects the bar to stand on a stage already, as the key listeners are attached
 * there.
 */
#include "billiard/view/fui/comp/game/CueCtrBarPc.h"

#include <cmath>
#include <numbers>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "common/fui/utils/ImagePool.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

namespace billiard {

using common::ScreenUtils;
using common::Vector2D;
using F = VarevedGameFacade;

namespace {
constexpr float kCueLength = 480;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;
}  // namespace

CueCtrBarPc::CueCtrBarPc() : CueCtrBarPc(Env{}) {}

CueCtrBarPc::CueCtrBarPc(Env env) : AbstractCueCtrBar(std::move(env)) {
    const float s = static_cast<float>(_s);
    const float w = static_cast<float>(ScreenUtils::realScreenWidth());
    const float h = static_cast<float>(BG_HEIGHT) * s;
    setSize(w, h);
    setY(static_cast<float>(ScreenUtils::realScreenHeight()) - h);

    // The side bars' background turned a quarter turn back and stretched along the bottom.
    _bg = common::ImagePool::getImageByTextureName("imgCueCtrBg0000");
    const float bgW = _bg->texture() ? _bg->texture()->width() : 50;
    const float bgH = _bg->texture() ? _bg->texture()->height() : 200;
    // Turned about its top left corner, the picture has its width running up and its height
    // running right. That is why the scales look swapped and why it is moved down by h, without
    // which it would lie above the bar. A 50 x 200 picture on a bar 1600 wide and 108 high gets
    // the scales 2.16 and 8.
    _bg->setRotation(-kQuarterTurn);
    _bg->setScaleX(h / bgW);
    _bg->setScaleY(w / bgH);
    _bg->setY(h);
    addChild(_bg);

    _mobileCtrBt = std::make_shared<platform::ToggleButton>();
    _mobileCtrBt->setDefaultSkin(common::ImagePool::getImageByTextureName("btMobileCtrOff0000"));
    _mobileCtrBt->setDefaultSelectedSkin(common::ImagePool::getImageByTextureName("btMobileCtrOn0000"));
    _mobileCtrBt->setPosition(10 * s, static_cast<float>(BUTTON_TOP) * s);
    _mobileCtrBt->setScale(1.1f * s);
    addChild(_mobileCtrBt);

    auto strip = std::make_shared<platform::Sprite>();
    auto stripImg = common::ImagePool::getImageByTextureName("imgCueVelo0000");
    stripImg->setRotation(-kQuarterTurn);
    // The turned picture extends upwards from its origin, so it is shifted down by its own width.
    // The sprite around it carries position and scale, and its content starts at the top left as
    // usual.
    stripImg->setY(stripImg->texture() ? stripImg->texture()->width() : 42);
    strip->addChild(stripImg);
    strip->setPosition(60 * s, 8 * s);
    strip->setScale(s);
    _strip = strip;
    addChild(_strip);

    _leftBt = std::make_shared<ArrowButton>(ArrowButton::LEFT);
    _leftBt->setPosition(331 * s, static_cast<float>(BUTTON_TOP) * s);
    _leftBt->setScale(static_cast<float>(BUTTON_SCALE) * s);
    addChild(_leftBt);
    _rightBt = std::make_shared<ArrowButton>(ArrowButton::RIGHT);
    _rightBt->setPosition(380 * s, static_cast<float>(BUTTON_TOP) * s);
    _rightBt->setScale(static_cast<float>(BUTTON_SCALE) * s);
    addChild(_rightBt);

    // The power slot, SLOT_LENGTH long and SLOT_THICKNESS high; its parts carry the scale.
    const float len = static_cast<float>(SLOT_LENGTH) * s, thick = static_cast<float>(SLOT_THICKNESS) * s;
    _slot = std::make_shared<platform::Sprite>();
    _slot->setPosition(static_cast<float>(SLOT_X) * s, 15 * s);
    _slotImg = BaseThemes::nineSlice("imgCueCtrCueCont0000", {12, 16, 17, 134}, 1);
    // The size is given before the turn, so thickness comes first. With s at 2 the picture is 84
    // wide and 512 high, and after the turn it is 512 long and 84 high.
    _slotImg->setSize(thick, len);
    _slotImg->setRotation(-kQuarterTurn);
    _slotImg->setY(thick);
    _slot->addChild(_slotImg);
    _cueClip = std::make_shared<platform::Sprite>();
    // Leaves 15 units free at each end of the slot: with s at 2 the mask is 452 long and runs from
    // 30 to 482.
    _cueMask = std::make_shared<platform::Quad>(len - 30 * s, thick);
    _cueMask->setX(15 * s);
    _cueClip->setMask(_cueMask);
    _holder = std::make_shared<platform::Sprite>();
    // Fits the 480 unit cue to the slot's length, and the quarter turn makes its downward axis
    // point right. The offset of 21 is half of SLOT_THICKNESS, so the cue lies on the slot's
    // middle line.
    _holder->setScale(len / kCueLength);
    _holder->setRotation(-kQuarterTurn);
    _holder->setY(21 * s);
    _cueClip->addChild(_holder);
    _slot->addChild(_cueClip);
    addChild(_slot);

    _modeBt = std::make_shared<platform::ToggleButton>();
    _modeBt->setDefaultSkin(common::ImagePool::getImageByTextureName("btCtrModeFalse0000"));
    _modeBt->setDefaultSelectedSkin(common::ImagePool::getImageByTextureName("btCtrModeTrue0000"));
    _modeBt->setPosition(static_cast<float>(MODE_BT_X) * s, static_cast<float>(BUTTON_TOP) * s);
    _modeBt->setScale(static_cast<float>(BUTTON_SCALE) * s);
    addChild(_modeBt);

    // Added last so that it lies over the controls. It spans 58 to 739 units, which covers the
    // ring/direct toggle that ends at 736 but leaves _mobileCtrBt, at 10, within reach to switch
    // it off again.
    _blocker = std::make_shared<platform::Quad>(static_cast<float>(BLOCKER_WIDTH) * s, h, 0);
    _blocker->setAlpha(0);
    _blocker->setX(static_cast<float>(BLOCKER_X) * s);
    addChild(_blocker);

    // The two toggles answer from creation on, enabled or not.
    const bool touchOn =
        _env.usetUseMobileCtr
            ? _env.usetUseMobileCtr()
            : (ConfigProxy::proxy() ? ConfigProxy::proxy()->usetUseMobileCtr() : !CC::IS_PC_VER());
    // The choice comes from the hook in _env if there is one, else from the config proxy, else
    // from the opposite of IS_PC_VER. The blocker shows exactly when the toggle is off.
    _mobileCtrBt->setSelected(touchOn);
    _blocker->setVisible(!touchOn);
    _mobileCtrBt->addEventListener(platform::UIControl::TRIGGERED,
                                   [this](platform::DisplayEvent&) { onMobileCtrToggled(); });
    _modeBt->setSelected(ringChoice());
    _modeBt->addEventListener(platform::UIControl::TRIGGERED,
                              [this](platform::DisplayEvent&) { onModeToggled(); });
    // Off the stage, the bar lets go of the stage's touches and keys before the stage can go.
    addEventListener(platform::DisplayEvent::REMOVED_FROM_STAGE, [this](platform::DisplayEvent& e) {
        // Reacts only to the bar's own removal, not to the same event with another target.
        if (e.target() == this) releaseStage(true);
    });
    placeCue(0);
}

CueCtrBarPc::~CueCtrBarPc() {
    releaseStage(false);
    listenKeys(false);
}

// With stageAlive false, a listener is removed only if the bar still stands on that stage;
// otherwise the pointer may dangle and is just forgotten. Clearing both pointers lets the
// destructor call this again after a removal.
void CueCtrBarPc::releaseStage(bool stageAlive) {
    // A stage the bar no longer stands on may be gone already, unless it has just let the bar go.
    if (_watched && (stageAlive || stage() == _watched)) _watched->removeEventListener(_watchId);
    _watched = nullptr;
    if (_keyStage && (stageAlive || stage() == _keyStage)) {
        _keyStage->removeEventListener(_keyDownId);
        _keyStage->removeEventListener(_keyUpId);
    }
    _keyStage = nullptr;
}

void CueCtrBarPc::placeCue(int power) {
    // The slot itself is not scaled, so the factor is applied here. The cue rests at the left edge
    // of the mask, 30 with _s at 2, and power 100 puts it at 230.
    _holder->setX(static_cast<float>((15 + power) * _s));
}

void CueCtrBarPc::setCueType(const std::string& pId) {
    // An equal id alone is not enough to skip the work, since the cue's picture may not have been
    // made yet.
    if (_cueSpr && pId == _cueType) return;
    AbstractCueCtrBar::setCueType(pId);
}

void CueCtrBarPc::onMobileCtrToggled() {
    const bool on = _mobileCtrBt->isSelected();
    _blocker->setVisible(!on);
    if (_env.setUsetUseMobileCtr) {
        // The hook replaces the config proxy for saving, just as it does for reading in the
        // constructor. With neither, the choice lives only in the toggle.
        _env.setUsetUseMobileCtr(on);
    } else if (auto* config = ConfigProxy::proxy()) {
        config->setUsetUseMobileCtr(on);
    }
}

void CueCtrBarPc::addEvts() {
    // The scene calls both of its bar slots, which hold this one bar.
    if (_enabled) return;
    _enabled = true;
    // The second touch adds to this offset across moves, so each time the bar is enabled its spin
    // starts again from zero.
    _spinOffset.reset(0, 0);
    enableCommon();
    listenForTurn(*_slot, platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onSlotTouch(*t);
    });
    listenForTurn(*_strip, platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onStripTouch(*t);
    });
    // Off the stage this attaches nothing, and _enabled stops another addEvts from retrying before
    // removeEvts has run.
    listenKeys(true);
}

void CueCtrBarPc::removeEvts() {
    disableCommon();
    _secondId = -1;
    // A Ctrl key still held now will report its release to no one here, so its state and reference
    // point are cleared by hand; otherwise the next turn would start with Ctrl seemingly held.
    _ctrlDown = false;
    _ctrlRef.reset();
    watchStage(false);
    listenKeys(false);
    _enabled = false;
}

// --- keys ---

void CueCtrBarPc::listenKeys(bool on) {
    if (on) {
        // The keys of the main 2D layer's stage, the one the bar stands on.
        if (_keyStage) return;
        platform::DisplayObject* st = stage();
        if (!st) return;
        _keyStage = st;
        _keyDownId =
            st->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::DisplayEvent& e) {
                if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKey(k->keyCode(), true);
            });
        _keyUpId = st->addEventListener(platform::KeyboardEvent::KEY_UP, [this](platform::DisplayEvent& e) {
            if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKey(k->keyCode(), false);
        });
        return;
    }
    if (_keyStage && stage() == _keyStage) {
        _keyStage->removeEventListener(_keyDownId);
        _keyStage->removeEventListener(_keyUpId);
    }
    _keyStage = nullptr;
}

void CueCtrBarPc::onKey(uint32_t keyCode, bool down) {
    if (keyCode != KEY_CONTROL) return;
    _ctrlDown = down;
    // Forgetting the point on release makes the next hold measure from wherever its first move
    // happens.
    if (!down) _ctrlRef.reset();
}

// --- power drag ---

void CueCtrBarPc::watchStage(bool on) {
    if (on) {
        if (_watched) return;
        _watched = stage();
        // Without a stage _watched stays null, so a later call can try again.
        if (!_watched) return;
        _watchId =
            _watched->addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
                if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onStageTouch(*t);
            });
        return;
    }
    if (_watched && stage() == _watched) _watched->removeEventListener(_watchId);
    _watched = nullptr;
}

// Sorts each touch into one of three cases: the one that drags, a new one that may start a drag,
// or, while a drag is held, a further one for handleTouch. The drag follows the horizontal
// position. Its end is not put through the usable check, so it can always finish.
void CueCtrBarPc::onSlotTouch(platform::TouchEvent& e) {
    for (const platform::Touch& t : e.touches()) {
        if (t.phase == platform::TouchPhase::Stationary) continue;
        if (t.id == _dragId && _dragId != -1) {
            if (t.phase == platform::TouchPhase::Moved && _pressed && usable(t)) {
                // With Ctrl held, the same move sets both the spin and the power.
                if (_ctrlDown) ctrlSpin(t);
                dragTo(t.globalX);
            } else if (t.phase == platform::TouchPhase::Ended) {
                finishDrag(t.cancelled);
            }
        } else if (t.phase == platform::TouchPhase::Began && _dragId == -1 && t.isTouching(_slot.get())) {
            if (!usable(t)) continue;
            startDrag(t.id, t.globalX);
            // A new drag starts without a second touch, and the stage is watched only from here
            // until finishDrag.
            _secondId = -1;
            watchStage(true);
        } else if (_dragId != -1) {
            handleTouch(t);
        }
    }
}

void CueCtrBarPc::onStageTouch(platform::TouchEvent& e) {
    // The slot's own events were handled on the slot.
    if (auto* target = e.target(); target && (target == _slot.get() || _slot->contains(target))) return;
    for (const platform::Touch& t : e.touches()) {
        // The touch that pulls the cue must not count as the second touch too, so it is left out
        // by its id.
        if (t.phase == platform::TouchPhase::Stationary || t.id == _dragId) continue;
        handleTouch(t);
    }
}

void CueCtrBarPc::finishDrag(bool cancelled) {
    // The second touch and the stage listener are dropped before endDrag, so nothing the shot sets
    // off finds them still active.
    _secondId = -1;
    watchStage(false);
    endDrag(cancelled);
}

void CueCtrBarPc::handleTouch(const platform::Touch& t) {
    if (t.phase == platform::TouchPhase::Began) {
        // There is one second touch at a time; further ones are ignored until it ends.
        if (_secondId != -1 || !usable(t)) return;
        _secondId = t.id;
        _secondLast.reset(t.globalX, t.globalY);
        // The half of the screen is judged once, at the start, so crossing the middle later
        // changes nothing. On a screen 800 high, a touch at 300 sets spin and one at 500 turns the
        // aim.
        _secondKind = t.globalY < ScreenUtils::realScreenHeight() / 2 ? SecondKind::Spin : SecondKind::Velo;
        Vector2D v;
        if (gameTable().guideBall) v = gameTable().guideBall->velocityClone();
        // Notes which finger directions count as reversed for the way the guide ball is heading,
        // and keeps that for the whole touch. Pads compare the crossed axes. A velocity of (-3, 4)
        // reverses both on a pad, but only x elsewhere.
        if (ScreenUtils::isPad()) {
            _revX = v.y > 0;
            _revY = v.x < 0;
        } else {
            _revX = v.x < 0;
            _revY = v.y < 0;
        }
        return;
    }
    if (t.id == _secondId) {
        if (t.phase == platform::TouchPhase::Ended) {
            _secondId = -1;
            return;
        }
        if (t.phase == platform::TouchPhase::Moved && _pressed && usable(t)) secondTouchMoved(t);
    }
    // Not an else: with Ctrl held, a move of the second touch gets here too. Hover counts as well,
    // so a pointer with no button pressed can set the spin.
    if (_ctrlDown && (t.phase == platform::TouchPhase::Moved || t.phase == platform::TouchPhase::Hover) &&
        usable(t))
        ctrlSpin(t);
}

void CueCtrBarPc::secondTouchMoved(const platform::Touch& t) {
    const double dx = t.globalX - _secondLast.x, dy = t.globalY - _secondLast.y;
    // Each move is measured from the previous one, so the last point is updated before either use.
    _secondLast.reset(t.globalX, t.globalY);
    if (_secondKind == SecondKind::Velo) {
        // Only the axis with the larger step counts, halved and with its sign flipped if reversed;
        // equal steps use y. A step of (-10, 4) with _revX set gives 5, which VAL_VELO_MICRT turns
        // into an angle.
        const double delta = (std::abs(dx) > std::abs(dy) ? (_revX ? -dx : dx) : (_revY ? -dy : dy)) / 2;
        turnAim(GameTopContanter::VAL_VELO_MICRT() * delta);
    } else {
        // The sum so far is sent, not the single step: a move of 10 to the right adds 2 to x.
        _spinOffset.reset(_spinOffset.x + dx / SECOND_SPIN_SCALE, _spinOffset.y + dy / SECOND_SPIN_SCALE);
        send(F::UPDATE_GUIDE_ANDLE_BY_MOVE, _spinOffset);
    }
}

void CueCtrBarPc::ctrlSpin(const platform::Touch& t) {
    platform::Point2D p = t.getLocation(this);
    // The first move after Ctrl goes down only fixes the reference point and sends nothing. Later
    // moves send their whole distance from it, with y negated so that up is positive: from (100,
    // 50) to (130, 20) gives (10, 10).
    if (!_ctrlRef) {
        _ctrlRef = Vector2D(p.x, p.y);
        return;
    }
    send(F::UPDATE_GUIDE_ANDLE_BY_MOVE,
         Vector2D((p.x - _ctrlRef->x) / CTR_KEY_SCALE, -(p.y - _ctrlRef->y) / CTR_KEY_SCALE));
    count(11);
}

void CueCtrBarPc::turnAim(double angle) {
    // Turning needs a held drag and a guide ball, and a zero angle would only resend the present
    // aim.
    if (!_pressed || !gameTable().guideBall || angle == 0) return;
    const Vector2D d = gameTable().guideBall->velocityClone();
    const Vector2D p = gameTable().guideBall->positionClone();
    const double c = std::cos(angle), sn = std::sin(angle);
    // Turns the velocity by the angle, in radians, and adds it to the ball's position to get the
    // point to aim at. For a ball at (100, 200) with velocity (10, 0), a quarter turn gives (100,
    // 210).
    send(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D(p.x + d.x * c - d.y * sn, p.y + d.x * sn + d.y * c));
}

void CueCtrBarPc::onStripTouch(platform::TouchEvent& e) {
    for (const platform::Touch* t : e.getTouches(_strip.get())) {
        // Ends are let through even when not usable, so the strip does not stay held. The strip
        // lies flat here, so its moves are read from globalX.
        if (t->phase != platform::TouchPhase::Ended && !usable(*t)) continue;
        if (t->phase == platform::TouchPhase::Began)
            stripBegan(t->id, t->globalX);
        else if (t->phase == platform::TouchPhase::Moved)
            stripMoved(t->id, t->globalX);
        else if (t->phase == platform::TouchPhase::Ended)
            stripEnded(t->id);
    }
}

}  // namespace billiard
