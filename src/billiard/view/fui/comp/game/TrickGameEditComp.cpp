/*
 * Adds editing controls to the trick info panel and passes their use on to a set of optional
 * handlers. The base class supplies the layout, the labels and the cross pad; buildEditControls
 * then wires the buttons and creates the ball chooser, step chooser, shot-limit stepper and remove
 * cover. The step chooser also sets how far the cross pad moves. What is visible follows from
 * three stored values, the in-game flag, the trick id and the wish for a cover, which
 * applyVisibility turns into control states after each change.
 */
#include "billiard/view/fui/comp/game/TrickGameEditComp.h"

#include <algorithm>
#include <cmath>

#include "billiard/configs/S.h"
#include "billiard/model/TrickEditProxy.h"
#include "common/fui/utils/Gpu2DUtils.h"

namespace billiard {

namespace {

void setText(platform::Label* l, const std::string& t) {
    if (l) l->setText(t);
}

const std::string* directionOf(const platform::DisplayEvent& e) {
    // The pointer form of any_cast gives null when the event carries no string, where the
    // reference form would throw. The chooser listeners use this to ignore events without a
    // direction.
    return std::any_cast<std::string>(&e.data());
}

// The index of a step in the chooser's list (the nearest one for a value not in it).
int stepIndex(double step) {
    const auto& steps = TrickEditProxy::moveSteps();
    int best = 0;
    // The comparison is strict, so a tie keeps the earlier entry: with steps 1 and 2, a value of
    // 1.5 picks 1. An empty list gives index 0.
    for (size_t i = 0; i < steps.size(); ++i)
        if (std::abs(steps[i] - step) < std::abs(steps[static_cast<size_t>(best)] - step))
            best = static_cast<int>(i);
    return best;
}

}  // namespace

TrickGameEditComp::TrickGameEditComp(TypeNameFn typeName)
    : TrickGameInfoComp(EDIT_LAYOUT, std::move(typeName)) {
    setName("trickGameEdit");
    buildEditControls();
}

TrickGameEditComp::~TrickGameEditComp() = default;

// Buttons and holders that the layout lacks are skipped, but the choosers and the stepper are
// created regardless, because the setters and getters below use them without a null check.
void TrickGameEditComp::buildEditControls() {
    setText(targetInfoTxt(), S::trickTarget());
    setText(limitInfoTxt(), S::trickLeftShots());
    if (auto* b = optionBt()) b->setLabel(S::btOption());
    if (auto* b = addBallBt()) b->setLabel(S::btAddBall());
    if (auto* b = removeBallBt()) b->setLabel(S::btRemoveBall());
    if (auto* b = testBt()) b->setLabel(S::btTest());
    if (auto* b = saveBt()) b->setLabel(S::btSave());
    if (auto* b = delBt()) b->setLabel(S::btDel());

    // Takes a pointer to the Handlers member rather than the function itself, so the handler is
    // looked up at each tap and may be set or replaced after construction.
    auto onTap = [this](platform::Button* b, std::function<void()> Handlers::*slot) {
        if (!b) return;
        b->addEventListener(platform::UIControl::TRIGGERED, [this, slot](platform::DisplayEvent&) {
            if (_handlers.*slot) (_handlers.*slot)();
        });
    };
    onTap(optionBt(), &Handlers::option);
    onTap(addBallBt(), &Handlers::addBall);
    onTap(testBt(), &Handlers::test);
    onTap(saveBt(), &Handlers::save);
    onTap(delBt(), &Handlers::del);
    // Wired apart from the other buttons because it has to check the cover first.
    if (auto* b = removeBallBt()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) {
            // The cover takes the taps while removal is not allowed.
            if (removeCoverVisible()) return;
            if (_handlers.removeBall) _handlers.removeBall();
        });
    }

    // Ball chooser: "up" above "down"; it only reports.
    _changeBall = std::make_shared<LeftRightButtonsComp>(nullptr, 5, 1, true);
    _changeBall->setName("changeBallSpr");
    _changeBall->setConfig(false, false);
    _changeBall->addEventListener(platform::UIControl::CHANGE, [this](platform::DisplayEvent& e) {
        const std::string* d = directionOf(e);
        if (!d || !_handlers.changeBall) return;
        // True means up; any other direction counts as down.
        _handlers.changeBall(*d == LeftRightButtonsComp::UP);
    });
    if (auto* holder = _comps->getDispCont("grpChangeBall")) holder->addChild(_changeBall);

    // Step chooser: taps only, wrapping through the steps; the label shows the step.
    _moveStep = std::make_shared<LeftRightButtonsComp>(nullptr, 44, 1, false, true);
    _moveStep->setName("moveStepSpr");
    _moveStep->setValArray(TrickEditProxy::moveSteps());
    _moveStep->setConfig(true, false);
    // The values must be in place before an index is chosen. Both are set before the listener is
    // attached, so construction does not report a step.
    _moveStep->setValIdx(stepIndex(TrickEditProxy::START_MOVE_STEP));
    _moveStep->addEventListener(platform::UIControl::CHANGE, [this](platform::DisplayEvent& e) {
        if (!directionOf(e)) return;  // set from code
        const double step = moveStep();
        // The pad gets the new step before the handler runs, so a handler that uses the pad
        // already finds it up to date.
        _cross->xStep = step;
        _cross->yStep = step;
        if (_handlers.moveStep) _handlers.moveStep(step);
    });
    if (auto* holder = _comps->getDispCont("grpMoveStep")) holder->addChild(_moveStep);

    // Cross pad: its axes were set up for the device by the base; here it steps the selected ball.
    _cross->xStep = TrickEditProxy::START_MOVE_STEP;
    _cross->yStep = TrickEditProxy::START_MOVE_STEP;
    _cross->setConfig(true, true);
    // Shared by the change event and the one sent while changing, so both report the pad's current
    // values; the end of a change has its own handler.
    auto crossChange = [this](platform::DisplayEvent&) {
        if (_handlers.crossChange) _handlers.crossChange(_cross->xVal(), _cross->yVal());
    };
    _cross->addEventListener(platform::UIControl::CHANGE, crossChange);
    _cross->addEventListener(common::Gpu2DUtils::EVT_NAME_CHANGING, crossChange);
    _cross->addEventListener(common::Gpu2DUtils::EVT_NAME_CHANGING_END, [this](platform::DisplayEvent&) {
        if (_handlers.crossEnd) _handlers.crossEnd();
    });
    // The pad starts disabled and stays so until setCrossTouchable(true).
    setCrossTouchable(false);

    // Shot-limit stepper.
    _limit = std::make_shared<AddSubButtonsComp>();
    _limit->setName("limitSp");
    // The range is 1 to 1 until setShotLimitBounds widens it.
    _limit->setMinCount(1);
    _limit->setMaxCount(1);
    _limit->setCurrVal(1);
    _limit->addEventListener(platform::UIControl::CHANGE, [this](platform::DisplayEvent&) {
        if (_handlers.shotLimit) _handlers.shotLimit(_limit->currVal());
    });
    if (auto* holder = _comps->getDispCont("grpLimit")) holder->addChild(_limit);

    // The cover over the remove button: dark, half transparent, and in front of it so it takes
    // the taps.
    if (auto* remove = removeBallBt()) {
        _removeCover = std::make_shared<platform::Quad>(remove->width(), remove->height(), 0x000000);
        _removeCover->setName("disableRemoveSp");
        _removeCover->setAlpha(COVER_ALPHA);
        _removeCover->setPosition(remove->x(), remove->y());
        _removeCover->addEventListener(platform::DisplayEvent::TOUCH,
                                       [](platform::DisplayEvent& e) { e.stopPropagation(); });
        // Sharing the button's parent lets the cover use the button's own coordinates, and being
        // added after it puts the cover in front.
        if (auto* parent = remove->parent()) parent->addChild(_removeCover);
    }
    // Runs last because it also sets the cover, which has to exist by then.
    applyVisibility();
}

// Names the layout does not have are ignored, so one list serves whatever controls are present.
void TrickGameEditComp::setShown(const char* name, bool visible) {
    if (_comps->getDispObj(name)) _comps->setCompVisible(name, visible);
}

// Recomputes every state from the stored values instead of toggling, so the setters may be called
// in any order and repeatedly with the same result.
void TrickGameEditComp::applyVisibility() {
    const bool own = !_inGame;
    for (const char* name : {"grpLimit", "butOption", "butAddBall", "butRemoveBall", "butSave"})
        setShown(name, own);
    // The shot limit is a text for an in-game trick and a stepper for an own one.
    setShown("labLimit", _inGame);
    // An id of 0 or less has nothing to delete, so the button is hidden.
    setShown("butDel", _trickId > 0);
    if (auto* b = testBt()) b->setLabel(_inGame ? S::btWatchReview() : S::btTest());
    if (_removeCover) {
        // For an in-game trick the cover is hidden along with its button, but the wish is kept:
        // after setInGame(false) a wanted cover returns.
        _removeCover->setVisible(own && _coverWanted);
        // Off while covered, not only out of reach of taps.
        if (auto* remove = removeBallBt()) remove->setEnabled(!_removeCover->visible());
    }
}

void TrickGameEditComp::fill(const TrickInfoBaseVo& record) {
    setTitle(record.trickTitle);
    // The limit goes to both the text and the stepper, so a later setInGame can switch between
    // them without the record.
    setLimitVal(record.shotLimit);
    setText(targetTxt(), _typeName ? _typeName(record.trickType) : std::string());
    _inGame = record.state == IN_GAME_STATE;
    _trickId = record.id;
    setShotLimitVal(record.shotLimit);
    // Must follow the assignments to _inGame and _trickId, which it reads.
    applyVisibility();
}

void TrickGameEditComp::setVo(const TrickServerInfoVo& record) {
    fill(record);
}

void TrickGameEditComp::setInGame(bool inGame) {
    _inGame = inGame;
    applyVisibility();
}

void TrickGameEditComp::setTrickId(int32_t id) {
    _trickId = id;
    applyVisibility();
}

double TrickGameEditComp::moveStep() const {
    return _moveStep->xVal();
}

void TrickGameEditComp::setMoveStep(double step) {
    _moveStep->setValIdx(stepIndex(step));
    // Reads the step back from the chooser rather than using the argument, so the pad moves by the
    // listed step nearest to it.
    _cross->xStep = moveStep();
    _cross->yStep = moveStep();
}

void TrickGameEditComp::stepMoveStep(bool forward) {
    // Unlike setMoveStep, this does not update the pad itself; that is left to the chooser's
    // change listener.
    _moveStep->press(forward ? LeftRightButtonsComp::RIGHT : LeftRightButtonsComp::LEFT);
}

void TrickGameEditComp::setCrossTouchable(bool touchable) {
    _cross->setTouchable(touchable);
}

bool TrickGameEditComp::crossTouchable() const {
    return _cross->touchable();
}

void TrickGameEditComp::setCrossVals(double x, double y) {
    _cross->setVals(x, y);
}

void TrickGameEditComp::setShotLimitBounds(int maximum) {
    _limit->setMinCount(1);
    // A maximum of 0 or less is raised to 1, so the upper bound never falls below the lower one.
    _limit->setMaxCount(std::max(1, maximum));
}

void TrickGameEditComp::setShotLimitVal(int value) {
    _limit->setCurrVal(value);
}

int TrickGameEditComp::shotLimitVal() const {
    return _limit->currVal();
}

void TrickGameEditComp::setRemoveCoverVisible(bool visible) {
    // Stores the wish only; applyVisibility decides whether the cover shows.
    _coverWanted = visible;
    applyVisibility();
}

bool TrickGameEditComp::removeCoverVisible() const {
    // Reports the cover actually in effect, not the wish: it is false for an in-game trick and
    // when there is no remove button.
    return _removeCover && _removeCover->visible();
}

}  // namespace billiard
