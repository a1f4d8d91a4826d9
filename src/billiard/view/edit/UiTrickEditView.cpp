/*
 * Translates between the editor's scene and its real widgets. Inputs from the panel, the arrows
 * and the touch squares pass through the callbacks that bind installs and reach the scene's
 * handlers; the setters carry state the other way. The edit panel and the arrows are asked for on
 * each use and skipped when absent, while the touch squares are taken to exist.
 */
#include "billiard/view/edit/UiTrickEditView.h"

namespace billiard {

UiTrickEditView::UiTrickEditView(std::shared_ptr<UiTrickEdit> view) : _ui(std::move(view)) {}

// The callbacks look into _on when they fire, not when they are installed, so an input whose
// handler was left empty is ignored instead of calling an empty std::function, which would throw.
void UiTrickEditView::bind(Handlers handlers) {
    _on = std::move(handlers);
    if (TrickGameEditComp* panel = _ui->trickGameEdit()) {
        TrickGameEditComp::Handlers h;
        h.option = [this] {
            if (_on.option) _on.option();
        };
        h.addBall = [this] {
            if (_on.add) _on.add();
        };
        h.removeBall = [this] {
            if (_on.remove) _on.remove();
        };
        h.test = [this] {
            if (_on.test) _on.test();
        };
        h.save = [this] {
            if (_on.save) _on.save();
        };
        h.del = [this] {
            if (_on.del) _on.del();
        };
        h.changeBall = [this](bool up) {
            if (_on.chooseBall) _on.chooseBall(up);
        };
        // The panel's step chooser reports the step itself, so this view raises stepChosen and not
        // chooseStep.
        h.moveStep = [this](double step) {
            if (_on.stepChosen) _on.stepChosen(step);
        };
        h.crossChange = [this](double x, double y) {
            if (_on.crossChange) _on.crossChange(x, y);
        };
        h.crossEnd = [this] {
            if (_on.crossEnd) _on.crossEnd();
        };
        h.shotLimit = [this](int v) {
            if (_on.limitChange) _on.limitChange(v);
        };
        panel->setHandlers(std::move(h));
    }
    if (TrickMoveBallComp* arrows = _ui->moveBallComp()) {
        // Only the direction is passed on, not the distance. The vertical part is tested first,
        // with y growing downwards: (0, -0.25) gives "up", (0.25, 0) gives "right", and (0, 0)
        // reports nothing.
        arrows->setOnStep([this](double dx, double dy) {
            if (!_on.arrowStep) return;
            if (dy < 0)
                _on.arrowStep(TrickMoveBallComp::UP);
            else if (dy > 0)
                _on.arrowStep(TrickMoveBallComp::DOWN);
            else if (dx > 0)
                _on.arrowStep(TrickMoveBallComp::RIGHT);
            else if (dx < 0)
                _on.arrowStep(TrickMoveBallComp::LEFT);
        });
        arrows->setOnSettle([this] {
            if (_on.arrowEnd) _on.arrowEnd();
        });
    }
    // Only Began names the ball; Moved gives the finger's point alone and Ended gives nothing, so
    // the receiver has to remember the ball from dragBegin until dragEnd.
    _ui->touchProxies().setOnTouch(
        [this](TrickEditTouchProxies::Phase phase, const BallPtr& ball, double x, double y) {
            switch (phase) {
                case TrickEditTouchProxies::Phase::Began:
                    if (_on.dragBegin) _on.dragBegin(ball);
                    break;
                case TrickEditTouchProxies::Phase::Moved:
                    if (_on.dragMove) _on.dragMove(x, y);
                    break;
                case TrickEditTouchProxies::Phase::Ended:
                    if (_on.dragEnd) _on.dragEnd();
                    break;
            }
        });
}

void UiTrickEditView::setPanelVisible(bool visible) {
    if (auto* panel = _ui->trickGameEdit()) panel->setVisible(visible);
}

// The in-game flag goes to two places: the edit panel and the second button of the play panel.
void UiTrickEditView::fill(const TrickConfigVo& record, bool inGame) {
    auto* panel = _ui->trickGameEdit();
    if (!panel) return;
    panel->fill(record);
    panel->setInGame(inGame);
    _ui->setPlaySecondButtonInGame(inGame);
}

void UiTrickEditView::setTrickId(int32_t id) {
    if (auto* panel = _ui->trickGameEdit()) panel->setTrickId(id);
}

void UiTrickEditView::setTitle(const std::string& title) {
    if (auto* panel = _ui->trickGameEdit()) panel->setTitle(title);
}

// Panel and arrows each hold the step, so both must be set together or the label would differ from
// what an arrow tap reports.
void UiTrickEditView::setMoveStep(double step) {
    if (auto* panel = _ui->trickGameEdit()) panel->setMoveStep(step);
    if (auto* arrows = _ui->moveBallComp()) arrows->setStep(step);
}

void UiTrickEditView::setCrossVals(double x, double y) {
    if (auto* panel = _ui->trickGameEdit()) panel->setCrossVals(x, y);
}

void UiTrickEditView::setCrossTouchable(bool touchable) {
    if (auto* panel = _ui->trickGameEdit()) panel->setCrossTouchable(touchable);
}

void UiTrickEditView::setRemoveCoverVisible(bool visible) {
    if (auto* panel = _ui->trickGameEdit()) panel->setRemoveCoverVisible(visible);
}

void UiTrickEditView::setLimitBounds(int minimum, int maximum) {
    (void)minimum;  // the stepper's minimum is always 1
    if (auto* panel = _ui->trickGameEdit()) panel->setShotLimitBounds(maximum);
}

void UiTrickEditView::setRules(const std::string& optionsText) {
    if (auto* panel = _ui->trickGameEdit()) panel->setExtraRules(optionsText);
}

void UiTrickEditView::setEditContVisible(bool visible) {
    _ui->setEditContVisible(visible);
}

// Arrows already shown are only moved, so repeated calls while a ball is being dragged do not show
// them anew each time.
void UiTrickEditView::showMoveArrows(double x, double y) {
    if (_ui->moveBallShown())
        _ui->moveBallArrowsTo(x, y);
    else
        _ui->showMoveBallAt(x, y);
}

void UiTrickEditView::hideMoveArrows() {
    _ui->hideMoveBall();
}

void UiTrickEditView::layProxies(const std::vector<BallPtr>& balls) {
    _ui->touchProxies().rebuild(balls);
}

// The square takes its place from the ball, so the ball's own position must be updated before this
// call.
void UiTrickEditView::moveProxy(const BallPtr& ball) {
    if (ball) _ui->touchProxies().moveTo(ball, ball->positionX(), ball->positionY());
}

void UiTrickEditView::releaseProxies() {
    _ui->touchProxies().releaseAll();
}

}  // namespace billiard
