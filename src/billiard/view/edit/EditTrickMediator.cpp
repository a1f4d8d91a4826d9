/*
 * Drives the trick-shot editor: balls are selected, moved, added and removed on the table, and the
 * trick is then played as a test run. Input from the edit view goes to TrickEditProxy, which holds
 * the rules and the record, and the resulting ball positions are pushed back to the view. Editing
 * and testing alternate through notifications this class sends and also handles, with the model's
 * inTesting flag telling the two apart. A trick in the in-game edit state skips the editing and
 * goes straight to its test run.
 */
#include "billiard/view/edit/EditTrickMediator.h"

#include <algorithm>
#include <random>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"
#include "billiard/view/edit/NullTrickEditView.h"
#include "billiard/view/edit/UiTrickEditView.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "common/utils/StringUtils.h"
#include "uitls/BallUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {

// Falls back to a radius of 12 while the table has no ball configuration.
double ballRadius() {
    return gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12.0;
}

// Returns a new list, so callers can keep it while the table's own list changes; empty slots and
// balls out of play are left out.
std::vector<BallPtr> ballsInPlay() {
    std::vector<BallPtr> out;
    for (const BallPtr& b : gameTable().balls)
        if (b && b->state() == BallData::nSTATE_IN_PLAY) out.push_back(b);
    return out;
}

// The editor's test run keeps the cue ball in the kitchen while the trick locks it there.
TrickGameMainMediator::Services withEditorDefaults(TrickGameMainMediator::Services s) {
    // Filled in only when the caller gave none, so an injected rule wins. Without a game data
    // proxy the ball counts as not locked.
    if (!s.isLockAtKitchen)
        s.isLockAtKitchen = [] {
            auto* t = TrickShotGameDataProxy::proxy();
            return t && t->isLockAtKitchen();
        };
    return s;
}

}  // namespace

EditTrickMediator::Services EditTrickMediator::Services::game() {
    Services s;
    s.edit = [] { return TrickEditProxy::proxy(); };
    // The generator sits behind a shared_ptr because copying a std::function copies its lambda;
    // copies of these services thus draw from one sequence instead of repeating the same numbers.
    auto rng = std::make_shared<std::mt19937>(std::random_device{}());
    s.random01 = [rng] { return std::uniform_real_distribution<double>(0.0, 1.0)(*rng); };
    s.showOption = [](const std::string& options, int type) { DialogUtils::showTrickOption(options, type); };
    s.showAddBalls = [] { DialogUtils::showTrickEditAddBallsDialog(); };
    s.showPublish = [] { DialogUtils::showPublishTrickshot(); };
    s.showQuitEdit = [] { DialogUtils::showQuitEditTrick(); };
    s.showMyTricks = [] { DialogUtils::showMyTrichshotDialog(); };
    s.showTestFailed = [](const std::string& text, const std::string& okText, const std::string& closeText,
                          NoteVo note) {
        DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, closeText, okText, std::move(note),
                                    true, false);
    };
    return s;
}

EditTrickMediator::EditTrickMediator() : EditTrickMediator(std::make_shared<UiTrickEdit>()) {}

// The same view object goes in twice, once as the play view and once wrapped as the edit view, so
// both halves work on one screen.
EditTrickMediator::EditTrickMediator(std::shared_ptr<UiTrickEdit> view)
    : EditTrickMediator(view, std::make_shared<UiTrickEditView>(view), AbstractGameMainMediator::Services{},
                        TrickGameMainMediator::Services::game(), Services::game()) {}

EditTrickMediator::EditTrickMediator(std::shared_ptr<UiTrickGame> view,
                                     std::shared_ptr<ITrickEditView> editView,
                                     AbstractGameMainMediator::Services base,
                                     TrickGameMainMediator::Services trick, Services edit)
    : TrickGameMainMediator(
          NAME, std::move(view),
          {F::TRICK_START_EDIT, F::TRICK_START_REEDIT, F::TRICK_END_EDIT, F::TRICK_START_TEST,
           F::TRICK_CHANGE_BALL, F::TRICK_SAVE_CURR_EDIT, F::TRICK_SAVE_CURR_EDIT_AND_QUIT,
           F::TRICK_QUIT_CURR_EDIT, F::TRICK_EDIT_UPDATE_TITLE, F::TRICK_RESET_SHOT_LIMIT_AT_EDIT,
           F::TRICK_ADD_BALL_VIEW_AT_EDIT, F::TRICK_RESET_GUIDE_BALL_POSITION_AT_EDIT,
           F::TRICK_UPDATE_RULES_AT_EDIT},
          std::move(base), withEditorDefaults(std::move(trick))),
      _edit(std::move(edit)),
      _editView(editView ? std::move(editView) : std::make_shared<NullTrickEditView>()) {
    // Missing callbacks are filled one by one, so a caller may replace just a few. ballLayer and
    // setSeat1CueVisible get no default here; the methods using them fall back to the table and
    // the game view.
    const Services defaults = Services::game();
    if (!_edit.edit) _edit.edit = defaults.edit;
    if (!_edit.random01) _edit.random01 = defaults.random01;
    if (!_edit.showOption) _edit.showOption = defaults.showOption;
    if (!_edit.showAddBalls) _edit.showAddBalls = defaults.showAddBalls;
    if (!_edit.showPublish) _edit.showPublish = defaults.showPublish;
    if (!_edit.showQuitEdit) _edit.showQuitEdit = defaults.showQuitEdit;
    if (!_edit.showMyTricks) _edit.showMyTricks = defaults.showMyTricks;
    if (!_edit.showTestFailed) _edit.showTestFailed = defaults.showTestFailed;

    // The play panel's pad steps finely here, as the edit pad does.
    if (TrickGameInfoComp* panel = _gameView->trickGameInfo()) {
        if (AcrossComp* cross = panel->crossSpr()) {
            cross->xStep = PLAY_STEP_MOVE;
            cross->yStep = PLAY_STEP_MOVE;
        }
        if (panel->targetInfoTxt()) panel->targetInfoTxt()->setText(S::trickTarget());
        if (panel->limitInfoTxt()) panel->limitInfoTxt()->setText(S::trickLeftShots());
        if (panel->retryBt()) panel->retryBt()->setLabel(S::btRty());
        if (panel->watchReviewBt()) panel->watchReviewBt()->setLabel(S::btReedit());
        if (panel->titleTxt()) panel->titleTxt()->setText("");
        if (panel->targetTxt()) panel->targetTxt()->setText("");
        panel->setEditorControlsVisible(false);
    }
    // Starting state: nothing is selected, so the edit pad is off, and the play panel stays hidden
    // until a test run.
    _editView->setMoveStep(_moveStep);
    _editView->setCrossTouchable(false);
    setPlayPanelVisible(false);
    bindEditView();
}

EditTrickMediator::~EditTrickMediator() = default;

void EditTrickMediator::bindEditView() {
    ITrickEditView::Handlers h;
    h.chooseBall = [this](bool up) { chooseBall(up); };
    h.chooseStep = [this](bool forward) { chooseStep(forward); };
    h.stepChosen = [this](double step) {
        _moveStep = step;
        _editView->setMoveStep(step);
    };
    h.crossChange = [this](double x, double y) { moveSelectedTo(x, y); };
    h.crossEnd = [this] { settleSelected(); };
    h.arrowStep = [this](const std::string& d) { arrowStep(d); };
    h.arrowEnd = [this] { settleSelected(); };
    // selectBall may refuse the ball, for instance during a test run. The move and end handlers
    // therefore act only while the dragged ball is also the selected one, so a refused drag cannot
    // move another ball.
    h.dragBegin = [this](const BallPtr& ball) {
        if (!ball) return;
        selectBall(ball);
        _dragged = ball;
    };
    h.dragMove = [this](double x, double y) {
        if (_dragged && _dragged == _selected) moveSelectedTo(x, y);
    };
    h.dragEnd = [this] {
        if (_dragged && _dragged == _selected) settleSelected();
        _dragged.reset();
    };
    h.option = [this] { onOption(); };
    h.add = [this] { onAdd(); };
    h.remove = [this] { onRemoveBall(); };
    h.test = [this] { onTest(); };
    h.save = [this] { onSave(); };
    h.del = [this] { onDel(); };
    h.limitChange = [this](int v) { onLimitChange(v); };
    _editView->bind(std::move(h));
}

// May be null, and is looked up again on each call, so callers test it before use.
TrickEditProxy* EditTrickMediator::edit() const {
    return _edit.edit ? _edit.edit() : nullptr;
}

std::shared_ptr<TrickConfigVo> EditTrickMediator::record() const {
    auto* e = edit();
    return e ? e->trickConfigVo() : nullptr;
}

// False without a record. In this state option, add and save do nothing, and startEdit goes on to
// the test run by itself.
bool EditTrickMediator::isInGameTrick() const {
    auto r = record();
    return r && r->state == SC::TRICK_STATE_IN_GAME_EDIT;
}

void EditTrickMediator::setPlayPanelVisible(bool visible) {
    if (TrickGameInfoComp* panel = _gameView->trickGameInfo()) panel->setVisible(visible);
}

// An injected callback takes over completely. Otherwise the cue view is hidden through a cast, and
// nothing happens if it is not a display object.
void EditTrickMediator::setSeat1CueVisible(bool visible) {
    if (_edit.setSeat1CueVisible) {
        _edit.setSeat1CueVisible(visible);
        return;
    }
    if (!_gameView->gameTop()) return;
    if (auto* cue = dynamic_cast<platform::DisplayObject*>(&_gameView->gameTop()->cueView().seat1CueView()))
        cue->setVisible(visible);
}

// ---- scene entry and exit

void EditTrickMediator::ready() {
    AbstractGameMainMediator::ready();
    if (auto* t = table()) t->setGameTop(_gameView->gameTop().get());
    send(F::TRACKER_PAGE, std::string(NAME));
}

void EditTrickMediator::clear() {
    AbstractGameMainMediator::clear();
    _editView->setRemoveCoverVisible(false);
    _editView->setEditContVisible(false);
    _editView->releaseProxies();
    _editView->hideMoveArrows();
    // Lets go of the held ball pointers, which would otherwise keep balls of the old table alive.
    clearSelection();
}

void EditTrickMediator::handleNotification(const Notification& note) {
    // The shared game-scene handling, not the play scene's: the editor answers these itself.
    AbstractGameMainMediator::handleNotification(note);
    // Notes the play scene and the editor treat alike end here; the branches below see only the
    // rest.
    if (handleSharedTrickNote(note)) return;
    const std::string& n = note.name();
    if (n == F::TRICK_START_EDIT) {
        startEdit(false);
    } else if (n == F::TRICK_START_REEDIT) {
        startEdit(true);
    } else if (n == F::TRICK_END_EDIT) {
        endEdit();
    } else if (n == F::TRICK_START_TEST) {
        startTest();
    } else if (n == F::TRICK_CHANGE_BALL) {
        // Sent on a new selection and after a removal; the title and the remove cover both depend
        // on these.
        if (auto* e = edit()) e->updateTrickTitle();
        updateRemoveCover();
    } else if (n == F::TRICK_MOVE_BALL_END) {
        settleSelected();
    } else if (n == F::NEXT_ROUND) {
        const auto* next = note.bodyAs<NextRoundVo>();
        if (!next) return;
        auto* g = game();
        if (g) g->startNextRound(*next);
        setCrossTouchable(!next->isFromData && next->nextRoundIsFreeBall);
        if (g) g->useAimToolAtTrickEditTest();
    } else if (n == F::START_PLAY_GAME) {
        if (auto r = _trick.record ? _trick.record() : nullptr) trickGameInfo().setVo(*r);
        // A test run gives the full aim of every turn: the base's aim-tool buttons stay away,
        // also when the run starts only after the watch-the-solution question.
        if (auto* e = edit(); e && e->inTesting()) setAimToolsVisible(false);
    } else if (n == F::TRICK_GAME_OVER) {
        if (auto type = gameOverTypeOf(note)) gameOver(*type);
    } else if (n == F::TRICK_SAVE_CURR_EDIT) {
        if (auto* e = edit()) e->saveCurrEdit();
    } else if (n == F::TRICK_SAVE_CURR_EDIT_AND_QUIT) {
        // Saving comes first, because the quit note leads to quitCurrEdit, which leaves the scene.
        if (auto* e = edit()) e->saveCurrEdit();
        send(F::TRICK_QUIT_CURR_EDIT);
    } else if (n == F::TRICK_QUIT_CURR_EDIT) {
        quitCurrEdit();
    } else if (n == F::SYNC_DATAS_SUCCESS) {
        // The model takes a new trick's id (also when the editor is not shown); the id may now
        // allow deleting.
        if (const auto* list = note.bodyAs<std::vector<SyncDatasVoPtr>>())
            if (auto* e = edit()) e->onSyncDatasSuccess(*list);
        // Read after the model has taken the ids, so a trick just stored shows its new one. onDel
        // refuses ids of zero or less, hence the view has to learn of the change.
        if (auto r = record(); r && !isInGameTrick()) _editView->setTrickId(r->id);
    } else if (n == F::TRICK_EDIT_UPDATE_TITLE) {
        if (auto r = record()) _editView->setTitle(r->trickTitle);
    } else if (n == F::QUIT_TRICK_GAME) {
        leave();
    } else if (n == F::TRICK_RESET_SHOT_LIMIT_AT_EDIT) {
        resetShotLimitBounds();
    } else if (n == F::TRICK_ADD_BALL_VIEW_AT_EDIT) {
        if (const auto* balls = note.bodyAs<std::vector<BallPtr>>()) placeAddedBalls(*balls);
    } else if (n == F::TRICK_RESET_GUIDE_BALL_POSITION_AT_EDIT) {
        resetGuideBall();
    } else if (n == F::TRICK_UPDATE_RULES_AT_EDIT) {
        if (auto r = record()) {
            _editView->setRules(r->options);
            trickGameInfo().setExtraRules(r->options);
        }
    }
}

// ---- editing

void EditTrickMediator::startEdit(bool restoreLayout) {
    // Enters editing from a new start or after a test run. With restoreLayout the stored ball
    // layout is loaded first, since the run has moved the balls.
    auto* e = edit();
    auto r = record();
    if (!e || !r) {
        logError("EditTrickMediator: editing starts without an edited trick");
        return;
    }
    const bool inGame = isInGameTrick();
    _editView->setEditContVisible(true);
    // Cleared early: while the flag is set, selectBall refuses balls, and the onTest call at the
    // end would return without starting anything.
    e->setInTesting(false);

    setPlayPanelVisible(false);
    _editView->fill(*r, inGame);
    _editView->setPanelVisible(true);

    setChangeCueBtVisible(false);
    clearSelection();
    _editView->hideMoveArrows();
    _editView->setRemoveCoverVisible(true);
    setAimToolsVisible(false);

    // Has to come before the title, the shot limits and the table balls are refreshed, so that
    // they follow the restored layout.
    if (restoreLayout) e->loadBallDatas();
    e->updateTrickTitle();
    resetShotLimitBounds();

    send(F::CLEAR_TABLE);
    send(F::INIT_TABLE_BALLS);
    send(F::RENDER_TABLE_BALLS_FORCE);

    // Laid only after the table notes above, as the proxies are made from the balls then in play.
    // An in-game trick needs none, because its balls are not moved by hand.
    if (!inGame) layProxies();
    setSeat1CueVisible(false);
    _editView->setRules(r->options);
    if (inGame) onTest();
}

void EditTrickMediator::layProxies() {
    _editView->layProxies(ballsInPlay());
}

void EditTrickMediator::clearSelection() {
    _selected.reset();
    _dragged.reset();
    _editView->setCrossTouchable(false);
}

void EditTrickMediator::resetShotLimitBounds() {
    auto* e = edit();
    // Without a model the range shrinks to 1..1. The upper bound is asked for again after balls
    // change, as the model decides it.
    _editView->setLimitBounds(1, e ? e->shotLimitMax() : 1);
}

void EditTrickMediator::updateRemoveCover() {
    auto* e = edit();
    // The cover lies over the remove button unless a ball is selected and the model lets it go,
    // the same test onRemoveBall makes.
    _editView->setRemoveCoverVisible(!_selected || !e || !e->canRemoveBall(_selected));
}

void EditTrickMediator::selectBall(const BallPtr& ball) {
    auto* e = edit();
    // Selection is closed during a test run, so the moving and removing methods find no ball to
    // work on.
    if (!ball || !e || e->inTesting()) return;
    _selected = ball;
    _editView->setCrossTouchable(true);
    followSelected();
    // Comes back through handleNotification, which refreshes the title and the remove cover for
    // the new selection.
    send(F::TRICK_CHANGE_BALL);
}

// Reads the position back from the ball instead of using the requested one, so that proxy, arrows
// and pad show where the model really put it.
void EditTrickMediator::followSelected() {
    if (!_selected) return;
    const auto& p = _selected->position();
    _editView->moveProxy(_selected);
    _editView->showMoveArrows(p.x, p.y);
    _editView->setCrossVals(p.x, p.y);
}

void EditTrickMediator::chooseBall(bool up) {
    // The search starts from the current selection, which may be null; if no ball is found the
    // selection stays as it was.
    if (BallPtr next = TrickEditProxy::nextBall(_selected, up)) selectBall(next);
}

void EditTrickMediator::chooseStep(bool forward) {
    _moveStep = TrickEditProxy::nextMoveStep(_moveStep, forward);
    _editView->setMoveStep(_moveStep);
}

// Used for the steps of a move, from the pad, a drag or an arrow. settleSelected follows when the
// move ends.
void EditTrickMediator::moveSelectedTo(double x, double y) {
    auto* e = edit();
    if (!_selected || !e) return;
    e->moveBallTo(*_selected, x, y);
    _selected->updateVisualBall();
    followSelected();
}

// Ends a move: the model settles the ball, which may change its position, so the ball's picture
// and the edit marks are refreshed afterwards.
void EditTrickMediator::settleSelected() {
    auto* e = edit();
    if (!_selected || !e) return;
    e->settleBall(*_selected);
    _selected->updateVisualBall();
    followSelected();
}

// The y axis points down, so "up" subtracts. With a step of 2 and a ball at (100, 50), "up" asks
// for (100, 48) and "right" for (102, 50). An unknown direction leaves the ball alone.
void EditTrickMediator::arrowStep(const std::string& direction) {
    if (!_selected) return;
    double x = _selected->positionX();
    double y = _selected->positionY();
    if (direction == "up")
        y -= _moveStep;
    else if (direction == "down")
        y += _moveStep;
    else if (direction == "right")
        x += _moveStep;
    else if (direction == "left")
        x -= _moveStep;
    else
        return;
    moveSelectedTo(x, y);
    settleSelected();
}

void EditTrickMediator::onOption() {
    auto r = record();
    if (!r || isInGameTrick()) return;
    _edit.showOption(r->options, r->trickType);
}

void EditTrickMediator::onAdd() {
    if (!record() || isInGameTrick()) return;
    _edit.showAddBalls();
}

void EditTrickMediator::onRemoveBall() {
    auto* e = edit();
    if (!e || !_selected || !e->canRemoveBall(_selected)) return;
    _editView->hideMoveArrows();
    // A copy of its own is needed, because clearSelection empties _selected while the ball is
    // still in use here.
    BallPtr ball = _selected;
    // An injected layer comes first, then the table's main view; with neither, only the model
    // changes.
    IBallViewOwner* layer =
        _edit.ballLayer ? _edit.ballLayer() : (table() ? &table()->gameMainView() : nullptr);
    if (layer) layer->removeBallView(*ball);
    e->removeBall(ball);
    // The selection goes before the proxies are laid again, so nothing still points at the removed
    // ball. The shot limit and the remove cover are then brought in line with the remaining balls.
    clearSelection();
    layProxies();
    resetShotLimitBounds();
    send(F::TRICK_CHANGE_BALL);
}

void EditTrickMediator::placeAddedBalls(const std::vector<BallPtr>& balls) {
    auto* e = edit();
    if (!e || balls.empty()) return;
    const double r = ballRadius();
    const double u = _edit.random01 ? _edit.random01() : 0;
    const double v = _edit.random01 ? _edit.random01() : 0;
    // With a radius of 12 the row starts 360 left of and 120 above the rack spot, shifted by a
    // random amount below one unit each way. Neighbours are 3 radii apart, here 36, which leaves a
    // gap of 12 between their edges; the third ball stands at x0 + 72.
    const double x0 = TrickEditProxy::RACK_SPOT_X - 30 * r + u;
    const double y0 = TrickEditProxy::RACK_SPOT_Y - 10 * r + v;
    IBallViewOwner* layer =
        _edit.ballLayer ? _edit.ballLayer() : (table() ? &table()->gameMainView() : nullptr);
    for (size_t i = 0; i < balls.size(); ++i) {
        const BallPtr& b = balls[i];
        // A null entry is skipped but its place in the row stays empty, since the index still
        // counts.
        if (!b) continue;
        if (layer) layer->addBallView(*b);
        b->setPosition(x0 + 3 * r * static_cast<double>(i), y0);
        b->setLast_position();
        b->updateVisualBall();
        // Balls are settled one at a time, with the earlier ones already in their final places.
        // Settling may move the ball, so its picture is updated again.
        e->settleBall(*b);
        b->updateVisualBall();
    }
    layProxies();
    // Laying the proxies anew does not touch the selection, so the arrows and the pad are put back
    // on the selected ball.
    if (_selected) followSelected();
}

void EditTrickMediator::resetGuideBall() {
    auto* e = edit();
    const BallPtr& cue = gameTable().guideBall;
    if (!e || !cue) return;
    e->resetGuideBallPosition();
    cue->updateVisualBall();
    _editView->moveProxy(cue);
    // When the cue ball is the selected one, the arrows and pad would otherwise stay at its old
    // place.
    if (_selected == cue) followSelected();
}

void EditTrickMediator::onLimitChange(int value) {
    if (auto* e = edit()) e->changeShotLimit(value);
}

void EditTrickMediator::onSave() {
    auto* e = edit();
    if (!e || e->inTesting() || isInGameTrick()) return;
    // Stores the layout in the record before the note makes the model save the trick; in the other
    // order the last moves would be missing.
    e->saveEditDatas();
    send(F::TRICK_SAVE_CURR_EDIT);
}

void EditTrickMediator::onDel() {
    auto r = record();
    // A trick without a positive id has not been given one yet, so there is nothing to delete by
    // id.
    if (!r || r->id <= 0) return;
    send(F::TRICK_START_DEL_MY_BY_ID, static_cast<int>(r->id));
}

// ---- the test run

void EditTrickMediator::onTest() {
    auto* e = edit();
    if (!e || e->inTesting()) return;
    // Set before the notes go out, so a second press cannot start another run. TRICK_END_EDIT then
    // stores the layout and must precede TRICK_START_TEST, as the run moves the balls and a later
    // re-edit loads what was stored.
    e->setInTesting(true);
    send(F::TRICK_END_EDIT);
    send(F::TRICK_START_TEST);
}

void EditTrickMediator::endEdit() {
    _editView->setRemoveCoverVisible(false);
    _editView->releaseProxies();
    _editView->hideMoveArrows();
    clearSelection();
    // The balls still stand where the editor left them, which makes this the layout that returning
    // from the test run restores.
    if (auto* e = edit()) e->saveEditDatas();
    _editView->setEditContVisible(false);
}

void EditTrickMediator::startTest() {
    auto r = record();
    _editView->setEditContVisible(false);
    setChangeCueBtVisible(false);
    setSeat1CueVisible(true);
    send(F::TRICK_START_EDIT_TEST);
    // Repeated after the start note, and once more on START_PLAY_GAME, because the start of play
    // may bring the buttons back.
    setAimToolsVisible(false);
    TrickGameInfoComp& panel = trickGameInfo();
    // One button has two meanings: delete for an in-game trick, re-edit for others. onWatchReview
    // makes the same choice, so label and action have to change together.
    if (panel.watchReviewBt()) panel.watchReviewBt()->setLabel(isInGameTrick() ? S::btDel() : S::btReedit());
    setPlayPanelVisible(true);
    _editView->setPanelVisible(false);
    if (r) panel.setExtraRules(r->options);
}

void EditTrickMediator::onRetry() {
    auto* e = edit();
    if (!e || !e->inTesting()) return;
    // Starts the run again without passing through editing, so the stored layout is not
    // overwritten by balls the last shot moved.
    send(F::TRICK_START_EDIT_TEST);
}

void EditTrickMediator::onWatchReview() {
    auto* e = edit();
    auto r = record();
    if (!e || !r || !e->inTesting()) return;
    if (isInGameTrick())
        send(F::TRICK_START_DEL_MY_BY_ID, static_cast<int>(r->id));
    else
        send(F::TRICK_START_REEDIT);
}

void EditTrickMediator::gameOver(int type) {
    // A solved trick may be published; other endings give the reason and offer to edit or play
    // again.
    if (type == TrickShotGameDataProxy::GAME_OVER_TYPE_FINISH) {
        _edit.showPublish();
        return;
    }
    const std::string text = common::StringUtils::replaceFirst(
        S::sysInfoUnfinishTrickInEdit(), "{val}", TrickGameOverDialogMediator::failureText(type));
    // The notes follow the order of the labels: the first belongs to re-edit, the OK button, and
    // the second to replay, the close button.
    _edit.showTestFailed(text, S::btReedit(), S::btReplay(),
                         NoteVo(F::TRICK_START_REEDIT, {}, F::TRICK_START_EDIT_TEST, {}));
}

// ---- leaving

void EditTrickMediator::onExitBtClick() {
    leave();
}

void EditTrickMediator::leave() {
    auto* e = edit();
    // With no edited record, or with an in-game trick, there are no changes to ask about, so the
    // editor quits at once.
    if (!e || !record() || isInGameTrick()) {
        send(F::TRICK_QUIT_CURR_EDIT);
        return;
    }
    // A test run leaves the record with the layout stored when the run began.
    if (!e->inTesting()) e->saveEditDatas();
    _edit.showQuitEdit();
}

void EditTrickMediator::quitCurrEdit() {
    auto r = record();
    // An id of -1 stands for no record.
    send(F::POST_USE_AIM_IN_OVER, static_cast<int32_t>(r ? r->id : -1));
    // Open dialogs are closed before the lobby and the list of own tricks come up; done last, it
    // would close that list as well.
    send(F::UNSHOW_ALL_DIALOG);
    send(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
    _edit.showMyTricks();
}

}  // namespace billiard
