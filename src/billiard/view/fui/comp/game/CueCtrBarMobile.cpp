/*
 * Builds a vertical bar of cue controls and passes the touches on it to the base class. The
 * constructor creates the controls, scales and stacks them and puts the cue at rest; addEvts then
 * connects the listeners, and removeEvts undoes this and lowers the shared flags. A touch on the
 * slot goes through startDrag, dragTo and endDrag, and one on the strip through a similar begin,
 * move and end. Both handlers write to the flags object that another bar may hold too, and the
 * slot reads it before it starts or moves a drag.
 */
#include "billiard/view/fui/comp/game/CueCtrBarMobile.h"

#include <numbers>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/view/fui/AbstractOptionsButton.h"
#include "billiard/view/fui/ScreenDialogHooks.h"
#include "common/fui/utils/ImagePool.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::ScreenUtils;
using F = VarevedGameFacade;

namespace {
constexpr float kCueLength = 480;  // a cue picture's length from tip to butt

// An image without a texture counts as having the fallback size, so the layout still gets usable
// numbers and the scale divisions don't divide by zero.
float texW(const platform::Image& i, float fallback) {
    return i.texture() ? i.texture()->width() : fallback;
}
float texH(const platform::Image& i, float fallback) {
    return i.texture() ? i.texture()->height() : fallback;
}
}  // namespace

CueCtrBarMobile::CueCtrBarMobile(std::shared_ptr<SharedFlags> shared)
    : CueCtrBarMobile(std::move(shared), Env{}) {}

// A null pointer is replaced with a fresh flags object, so the rest of the class can use _shared
// without checking it.
CueCtrBarMobile::CueCtrBarMobile(std::shared_ptr<SharedFlags> shared, Env env)
    : AbstractCueCtrBar(std::move(env)),
      _shared(shared ? std::move(shared) : std::make_shared<SharedFlags>()) {
    _b = ScreenUtils::isPad() ? 1 : 1.2;
    const bool pad = ScreenUtils::isPad();
    const float sb = static_cast<float>(_s * _b);
    const float showH = static_cast<float>(ScreenUtils::showScreenHeight());

    _bg = common::ImagePool::getImageByTextureName("imgCueCtrBg0000");
    const float bgTexW = texW(*_bg, 50), bgTexH = texH(*_bg, 200);
    const float barW = bgTexW * sb;
    // The pivot is the picture's centre, so the half turn in setRight leaves the background
    // covering the same rectangle. With a 50 x 200 picture and a screen 800 high, the vertical
    // scale is 4, while the horizontal one is just sb.
    _bg->setPivot(bgTexW / 2, bgTexH / 2);
    _bg->setScaleX(barW / bgTexW);
    _bg->setScaleY(showH / bgTexH);
    _bg->setPosition(barW / 2, showH / 2);
    addChild(_bg);
    setSize(barW, showH);

    _leftBt = std::make_shared<ArrowButton>(ArrowButton::LEFT);
    _leftBt->setY(static_cast<float>(ROW_LEFT) * sb);
    _rightBt = std::make_shared<ArrowButton>(ArrowButton::RIGHT);
    _rightBt->setY(static_cast<float>(ROW_RIGHT) * sb);

    _modeBt = std::make_shared<platform::ToggleButton>();
    _modeBt->setDefaultSkin(common::ImagePool::getImageByTextureName("btCtrModeFalse0000"));
    _modeBt->setDefaultSelectedSkin(common::ImagePool::getImageByTextureName("btCtrModeTrue0000"));
    _modeBt->setY(static_cast<float>(ROW_MODE) * sb);

    _strip = common::ImagePool::getImageByTextureName("imgCueVelo0000");
    _strip->setY(static_cast<float>(ROW_VELO) * sb);

    _changeCueBt = std::make_shared<AbstractOptionsButton>("ChangeCue");
    _changeCueBt->setY(static_cast<float>(pad ? ROW_CHANGE_CUE_PAD : ROW_CHANGE_CUE_PHONE) * sb);

    // The power slot: the cue hangs from (width / 2, 5), as long as the slot, and shows only
    // inside the slot's well.
    _slot = std::make_shared<platform::Sprite>();
    _slot->setY(static_cast<float>(pad ? ROW_POW_PAD : ROW_POW_PHONE) * sb);
    _slotImg = common::ImagePool::getImageByTextureName("imgCueCtrCueCont0000");
    const float slotW = texW(*_slotImg, 41);
    _slotHeight = texH(*_slotImg, 166);
    _slot->addChild(_slotImg);
    _cueClip = std::make_shared<platform::Sprite>();
    // The well is 5 units shorter than the slot at each end: for a slot 166 high the mask is 156
    // high and runs from 5 to 161.
    _cueMask = std::make_shared<platform::Quad>(slotW, _slotHeight - 10);
    _cueMask->setY(5);
    _cueClip->setMask(_cueMask);
    _holder = std::make_shared<platform::Sprite>();
    // Shrinks a 480 unit cue to the slot's length; a slot 166 high gives a scale of about 0.346.
    _holder->setScale(_slotHeight / kCueLength);
    _holder->setX(slotW / 2);
    _cueClip->addChild(_holder);
    _slot->addChild(_cueClip);

    // The spin button: the small ball with its point on the ball's centre, 44 units wide.
    auto spinSkin = std::make_shared<platform::Sprite>();
    auto spinPicture = std::make_shared<platform::Sprite>();
    auto ball = common::ImagePool::getImageByTextureName("imgCueAngleBallSmall");
    auto point = common::ImagePool::getImageByTextureName("imgCueAnglePoint");
    // Subtracting half the point's size puts its middle, not its corner, at (47, 38) of the ball
    // picture. A point 20 wide therefore starts at x 37.
    point->setPosition(47 - texW(*point, 0) / 2, 38 - texH(*point, 0) / 2);
    spinPicture->addChild(ball);
    spinPicture->addChild(point);
    // The shrink is set on the inner sprite, so it multiplies with the scale the whole button gets
    // below instead of being overwritten by it. A ball picture 94 wide is scaled by 44 / 94, about
    // 0.468.
    spinPicture->setScale(static_cast<float>(SPIN_BUTTON_WIDTH) / texW(*ball, 94));
    spinSkin->addChild(spinPicture);
    // A push button of its own skin, which the theme's button style leaves alone.
    auto spinBt = std::make_shared<platform::ToggleButton>();
    spinBt->isToggle = false;
    spinBt->setDefaultSkin(spinSkin);
    _spinBt = spinBt;
    _spinBt->setY(static_cast<float>(pad ? ROW_SPIN_PAD : ROW_SPIN_PHONE) * sb);

    for (platform::DisplayObject* c :
         std::vector<platform::DisplayObject*>{_leftBt.get(), _rightBt.get(), _modeBt.get(), _strip.get(),
                                               _changeCueBt.get(), _slot.get(), _spinBt.get()}) {
        // Scaling a control does not move it, which is why the row offsets above were already
        // multiplied by sb. On a phone with _s at 2, sb is 2.4 and row 104 lies at 249.6.
        c->setScale(sb);
    }
    // Has to follow the loop, whose setScale would overwrite it. The strip is shortened because
    // the phone rows below it start 56 units higher than the pad rows, such as 359 instead of 415.
    if (!pad) _strip->setScaleY(sb * static_cast<float>(PHONE_VELO_SCALE));
    addChild(_leftBt);
    addChild(_rightBt);
    addChild(_modeBt);
    addChild(_strip);
    addChild(_changeCueBt);
    addChild(_slot);
    addChild(_spinBt);
    placeColumn();
    placeCue(0);
}

void CueCtrBarMobile::placeColumn() {
    // The column's margin grows with _s alone, without the bar scale: with _s at 2 it is 2 on a
    // left bar and 14 on a right one.
    const float x = static_cast<float>((_right ? 7 : 1) * _s);
    for (platform::DisplayObject* c :
         std::vector<platform::DisplayObject*>{_leftBt.get(), _rightBt.get(), _modeBt.get(), _strip.get(),
                                               _changeCueBt.get(), _slot.get(), _spinBt.get()}) {
        c->setX(x);
    }
}

void CueCtrBarMobile::setRight(bool val) {
    _bg->setRotation(val ? std::numbers::pi_v<float> : 0.f);
    if (!val) return;
    _right = true;
    placeColumn();
}

// The toggle is held weakly, so this bar does not keep it alive, and once it is destroyed
// onModeToggled just skips it. Null clears the link.
void CueCtrBarMobile::setOtherChangeCtrModeBt(platform::ToggleButton* value) {
    _otherModeBt = value ? value->weak_from_this() : std::weak_ptr<platform::DisplayObject>();
}

void CueCtrBarMobile::placeCue(int power) {
    // The offset is in the slot's own units, which the slot's scale then enlarges. The cue rests
    // at 5; power 30 with _s at 2 puts it at 65.
    _holder->setY(static_cast<float>(5 + power * _s));
}

void CueCtrBarMobile::addEvts() {
    // A second call without removeEvts in between would connect each listener twice, so one press
    // would act twice.
    if (_enabled) return;
    _enabled = true;
    enableCommon();
    listenForTurn(*_slot, platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onSlotTouch(*t);
    });
    listenForTurn(*_strip, platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onStripTouch(*t);
    });
    listenForTurn(*_modeBt, platform::UIControl::TRIGGERED,
                  [this](platform::DisplayEvent&) { onModeToggled(); });
    listenForTurn(*_changeCueBt, platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) {
        // A hook in _env takes precedence over the screen's dialog hook, and with neither set the
        // press does nothing. The screen's hook is also told whether a ball is being hit, which is
        // false when there is no game.
        if (_env.showCueoiceDialog) {
            _env.showCueoiceDialog();
        } else {
            auto* game = AbstractGameDataProxy::proxy();
            if (auto& show = ScreenDialogHooks::of(VarevedGameFacade::getInstance()).showCueChoiceDialog)
                show(game && game->inHittingBall());
        }
    });
    listenForTurn(*_spinBt, platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { onSpinBt(); });
}

void CueCtrBarMobile::removeEvts() {
    disableCommon();
    // Once the bar stops listening, the end of a held touch may never be handled here, so the
    // flags are lowered now. A powTouch left raised would make every slot sharing it refuse new
    // drags.
    _shared->powTouch = false;
    _shared->inVeloTouch = false;
    _enabled = false;
    reportFirstTouch(-1);
}

void CueCtrBarMobile::onModeToggled() {
    // The base handles the press first, so the state copied to the other toggle is the one it
    // leaves behind.
    AbstractCueCtrBar::onModeToggled();
    if (auto other = std::dynamic_pointer_cast<platform::ToggleButton>(_otherModeBt.lock()))
        other->setSelected(_modeBt->isSelected());
}

void CueCtrBarMobile::onBallAimed(int number) {
    send(F::SHOW_HIT_BALL_TIPS, std::vector<int>{number});
}

void CueCtrBarMobile::onSpinBt() {
    auto* game = AbstractGameDataProxy::proxy();
    // Without a game, or when the game allows no spin, the player gets a tip instead of the
    // dialog, and the press is not counted.
    if (game && game->maxSpin() > 0) {
        count(7);
        if (_env.showCueAngleDialog)
            _env.showCueAngleDialog();
        else if (auto& show = ScreenDialogHooks::of(VarevedGameFacade::getInstance()).showCueAngleDialog)
            show();
    } else {
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::toptipsNotSpin()));
    }
}

// Looks through all touches of the event, not just those on the slot, because the finger that
// drags is followed by its id and may slide off. _dragId is -1 while no drag is held. A touch that
// begins on the slot marks the event as handled even when it is refused, so the event goes no
// further up.
void CueCtrBarMobile::onSlotTouch(platform::TouchEvent& e) {
    bool ours = false;
    for (const platform::Touch& t : e.touches()) {
        if (t.phase == platform::TouchPhase::Began && t.isTouching(_slot.get())) {
            ours = true;
            // A second finger on a held slot, or a drag while the other bar holds one: ignored.
            if (_dragId != -1 || _shared->powTouch || !usable(t)) continue;
            startDrag(t.id, t.globalY);
            _shared->powTouch = true;
            reportFirstTouch(t.id);
        } else if (t.id == _dragId && _dragId != -1) {
            ours = true;
            if (t.phase == platform::TouchPhase::Moved) {
                // A held strip freezes the power.
                if (_pressed && !_shared->inVeloTouch && usable(t)) dragTo(t.globalY);
            } else if (t.phase == platform::TouchPhase::Ended) {
                // The end is taken without the usable check, so a drag can always finish. Flag, id
                // and reported touch are cleared before endDrag, so whatever the shot sets off
                // already finds the slot free.
                _shared->powTouch = false;
                _dragId = -1;
                reportFirstTouch(-1);
                endDrag(t.cancelled);
            }
        }
    }
    if (ours) e.stopPropagation();
}

void CueCtrBarMobile::onStripTouch(platform::TouchEvent& e) {
    for (const platform::Touch* t : e.getTouches(_strip.get())) {
        // An ending touch gets through even when it is not usable. Otherwise inVeloTouch could
        // stay raised and keep the power frozen after the finger has left.
        if (t->phase != platform::TouchPhase::Ended && !usable(*t)) continue;
        switch (t->phase) {
            case platform::TouchPhase::Began:
                // Raised only when the base accepts the touch, and lowered likewise below, so a
                // second finger that the base turns down does not change the flag.
                if (stripBegan(t->id, t->globalY)) _shared->inVeloTouch = true;
                break;
            case platform::TouchPhase::Moved:
                stripMoved(t->id, t->globalY);
                break;
            case platform::TouchPhase::Ended:
                if (stripEnded(t->id)) _shared->inVeloTouch = false;
                break;
            default:
                break;
        }
    }
    e.stopPropagation();
}

}  // namespace billiard
