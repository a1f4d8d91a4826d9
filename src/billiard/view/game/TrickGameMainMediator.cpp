/*
 * Runs the trick-shot scene: it reacts to game notices, panel buttons and the cross pad that
 * places the guide ball. Model, server and dialogs are reached through the functions in Services,
 * which the constructor completes before the buttons are bound. The trick's record is fetched anew
 * for each action and not kept here. Pad and ball follow each other: a pad step moves the ball,
 * and a finished ball move writes the ball's position back to the pad.
 */
#include "billiard/view/game/TrickGameMainMediator.h"

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/NoteVo.h"
#include "common/fui/utils/Gpu2DUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {

// True for the two pre-published states. It is half of the test for the editor controls; ready()
// also asks whether the player is an editor.
bool awaitsEditor(int32_t state) {
    return state == SC::TRICK_STATE_PRE_PUBLISHED || state == SC::TRICK_STATE_IN_GAME_PRE_PUBLISHED;
}

}  // namespace

// Builds the default functions. Those that use a proxy look it up when called, not here, so this
// can run before the proxies exist; without one they give a null record, false or no action.
// isLockAtKitchen is not set, and onCrossStep() then asks the table.
TrickGameMainMediator::Services TrickGameMainMediator::Services::game() {
    Services s;
    s.record = [] {
        auto* t = TrickShotGameDataProxy::proxy();
        return t ? std::make_shared<TrickServerInfoVo>(t->trickServerInfo()) : TrickServerInfoVoPtr();
    };
    s.watchReview = [] {
        auto* t = TrickShotGameDataProxy::proxy();
        return t && t->watchReview();
    };
    s.saveHittingBallVo = [](const HittingBallVo& hit) {
        if (auto* t = TrickShotGameDataProxy::proxy()) t->saveHittingBallVo(hit);
    };
    s.isTrickEditor = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->isTrickEditor();
    };
    s.setEditorState = [](int32_t id, int32_t rateVal, int32_t rateCount, std::function<void()> done) {
        // The server's answer is dropped; done only tells the caller that an answer came.
        Remoting::setEditorState(id, rateVal, rateCount, [done](const RemoteValue&) {
            if (done) done();
        });
    };
    s.showTrickGameOver = [](int type, int32_t id, bool fromData) {
        DialogUtils::showTrickGameOver(type, id, fromData);
    };
    s.showGiveUpQuestion = [](const std::string& text) {
        DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, S::btNo(), S::btYes(),
                                    NoteVo(F::GIVE_UP_TRICK_GAME), true, true);
    };
    return s;
}

TrickGameMainMediator::TrickGameMainMediator()
    : TrickGameMainMediator(UiTrickGame::Env{}, AbstractGameMainMediator::Services{}, Services::game()) {}

TrickGameMainMediator::TrickGameMainMediator(UiTrickGame::Env viewEnv,
                                             AbstractGameMainMediator::Services base, Services trick)
    : TrickGameMainMediator(NAME, std::make_shared<UiTrickGame>(std::move(viewEnv)), {}, std::move(base),
                            std::move(trick)) {}

// The constructor the public ones end in. A scene built on this one passes its own name and view,
// and its extra notices in addNotes. The base gets a copy of the view pointer because it is
// initialized first; moving the pointer there would leave _gameView null.
TrickGameMainMediator::TrickGameMainMediator(std::string name, std::shared_ptr<UiTrickGame> view,
                                             std::vector<std::string> addNotes,
                                             AbstractGameMainMediator::Services base, Services trick)
    : AbstractGameMainMediator(
          std::move(name), view,
          [&addNotes] {
              // The list is built by a lambda called on the spot, while the base is being
              // initialized, so capturing addNotes by reference is enough.
              std::vector<std::string> notes = {F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE,
                                                F::MOVE_GUIDE_BALL_END,
                                                F::TRICK_GAME_OVER,
                                                F::TRICK_UPDATE_LEFT_SHOT_COUNT,
                                                F::SAVE_HITTING_VO,
                                                F::QUIT_TRICK_GAME,
                                                F::TRICK_MOVE_BALL_END,
                                                F::SYNC_DATAS_SUCCESS,
                                                F::SYNC_DATAS_FAULT};
              notes.insert(notes.end(), addNotes.begin(), addNotes.end());
              return notes;
          }(),
          std::move(base)),
      _trick(std::move(trick)),
      _gameView(std::move(view)) {
    // Gaps are filled one by one, so a caller can replace a single function: with only record
    // given, the other six take the game's own. Later code calls several of them unchecked, and
    // calling an empty std::function throws.
    const Services defaults = Services::game();
    if (!_trick.record) _trick.record = defaults.record;
    if (!_trick.watchReview) _trick.watchReview = defaults.watchReview;
    if (!_trick.saveHittingBallVo) _trick.saveHittingBallVo = defaults.saveHittingBallVo;
    if (!_trick.isTrickEditor) _trick.isTrickEditor = defaults.isTrickEditor;
    if (!_trick.setEditorState) _trick.setEditorState = defaults.setEditorState;
    if (!_trick.showTrickGameOver) _trick.showTrickGameOver = defaults.showTrickGameOver;
    if (!_trick.showGiveUpQuestion) _trick.showGiveUpQuestion = defaults.showGiveUpQuestion;
    bindPanel();
    // The pad starts locked; a free-ball round or a notice that hides the guide ball's cross
    // unlocks it.
    setCrossTouchable(false);
}

// Wires the panel to the member handlers. The helper skips a null target, so a panel without one
// of the buttons still gets the rest bound.
void TrickGameMainMediator::bindPanel() {
    TrickGameInfoComp* panel = _gameView->trickGameInfo();
    if (!panel) return;
    auto on = [this](platform::DisplayObject* target, const char* type, void (TrickGameMainMediator::*fn)()) {
        if (!target) return;
        target->addEventListener(type, [this, fn](platform::DisplayEvent&) { (this->*fn)(); });
    };
    on(panel->retryBt(), platform::UIControl::TRIGGERED, &TrickGameMainMediator::onRetry);
    on(panel->watchReviewBt(), platform::UIControl::TRIGGERED, &TrickGameMainMediator::onWatchReview);
    on(panel->publishBt(), platform::UIControl::TRIGGERED, &TrickGameMainMediator::onPublish);
    on(panel->reviewedBt(), platform::UIControl::TRIGGERED, &TrickGameMainMediator::onReviewed);
    if (AcrossComp* cross = panel->crossSpr()) {
        // Both change events run the same step, so the ball follows the pad during a drag as well
        // as after a single change; the end event only announces the finished move.
        on(cross, platform::UIControl::CHANGE, &TrickGameMainMediator::onCrossStep);
        on(cross, common::Gpu2DUtils::EVT_NAME_CHANGING, &TrickGameMainMediator::onCrossStep);
        on(cross, common::Gpu2DUtils::EVT_NAME_CHANGING_END, &TrickGameMainMediator::onCrossEnd);
    }
}

// Gives -1 when there is no record, which editorState() refuses along with every other id that is
// not positive.
int32_t TrickGameMainMediator::trickId() const {
    auto r = _trick.record ? _trick.record() : nullptr;
    return r ? r->id : -1;
}

bool TrickGameMainMediator::crossTouchable() const {
    AcrossComp* cross = _gameView->trickGameInfo() ? _gameView->trickGameInfo()->crossSpr() : nullptr;
    return cross && cross->touchable();
}

void TrickGameMainMediator::setCrossTouchable(bool touchable) {
    if (AcrossComp* cross = _gameView->trickGameInfo() ? _gameView->trickGameInfo()->crossSpr() : nullptr)
        cross->setTouchable(touchable);
}

// Copies from ball to pad only; onCrossStep() is the other direction. Nothing happens until both
// exist.
void TrickGameMainMediator::crossFromGuideBall() {
    AcrossComp* cross = _gameView->trickGameInfo() ? _gameView->trickGameInfo()->crossSpr() : nullptr;
    if (!cross || !gameTable().guideBall) return;
    const auto& p = gameTable().guideBall->position();
    cross->setVals(p.x, p.y);
}

void TrickGameMainMediator::ready() {
    AbstractGameMainMediator::ready();
    // Without the cue proxy the notice still goes out, with an empty cue id.
    send(F::UPDATE_SELF_CUB, CueDatasProxy::proxy() ? CueDatasProxy::proxy()->selectedId() : std::string());
    if (_gameView->gameTop()) _gameView->gameTop()->cueView().seat1CueView().resetCue();
    setAimToolsVisible(true);
    auto record = _trick.record ? _trick.record() : nullptr;
    TrickGameInfoComp& panel = trickGameInfo();
    // The rating and publishing controls need all three: a record, a state that awaits an editor,
    // and a player who is one.
    const bool editor =
        record && awaitsEditor(record->state) && _trick.isTrickEditor && _trick.isTrickEditor();
    panel.setEditorControlsVisible(editor);
    if (record) panel.setExtraRules(record->options);
    if (auto* t = table()) t->setGameTop(_gameView->gameTop().get());
}

// Fractions are cut toward zero, so 2.9 gives 2. A body of another type, bool and string included,
// gives no value.
std::optional<int> TrickGameMainMediator::integerOf(const std::any& body) {
    if (const auto* v = std::any_cast<int>(&body)) return *v;
    if (const auto* v = std::any_cast<long long>(&body)) return static_cast<int>(*v);
    if (const auto* v = std::any_cast<double>(&body)) return static_cast<int>(*v);
    return std::nullopt;
}

// Handles the notices that need no knowledge of the concrete scene. It returns true once the name
// matches, even if the body was of the wrong type, so that the caller does not go on to its own
// branches.
bool TrickGameMainMediator::handleSharedTrickNote(const Notification& note) {
    const std::string& n = note.name();
    if (n == F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE) {
        const auto* shown = note.bodyAs<bool>();
        if (!shown) return true;
        // The pad is the inverse of the body: true locks it and copies the ball's position into
        // it, false unlocks it.
        setCrossTouchable(!*shown);
        if (*shown) crossFromGuideBall();
    } else if (n == F::MOVE_GUIDE_BALL_END) {
        crossFromGuideBall();
    } else if (n == F::TRICK_UPDATE_LEFT_SHOT_COUNT) {
        if (auto left = integerOf(note.body())) trickGameInfo().setLimitVal(*left);
    } else if (n == F::SAVE_HITTING_VO) {
        if (const auto* hit = note.bodyAs<HittingBallVo>()) _trick.saveHittingBallVo(*hit);
    } else {
        return false;
    }
    return true;
}

// A game over without a readable type is logged and gives no value, and the caller then shows no
// dialog.
std::optional<int> TrickGameMainMediator::gameOverTypeOf(const Notification& note) const {
    auto type = integerOf(note.body());
    if (!type) logError(getMediatorName() + ": a trick game over without its type");
    return type;
}

void TrickGameMainMediator::handleNotification(const Notification& note) {
    AbstractGameMainMediator::handleNotification(note);
    if (handleSharedTrickNote(note)) return;
    const std::string& n = note.name();
    if (n == F::NEXT_ROUND) {
        const auto* next = note.bodyAs<NextRoundVo>();
        if (!next) return;
        // The pad opens only for a free ball that does not come from data. With
        // nextRoundIsFreeBall and isFromData both true it stays locked.
        setCrossTouchable(next->nextRoundIsFreeBall && !next->isFromData);
        if (auto* g = game()) g->startNextRound(*next);
    } else if (n == F::START_PLAY_GAME) {
        if (auto record = _trick.record ? _trick.record() : nullptr) trickGameInfo().setVo(*record);
        // NAME is this class's constant, not getMediatorName(), so a derived scene that reaches
        // this line is also tracked under this name.
        send(F::TRACKER_PAGE, std::string(NAME));
    } else if (n == F::TRICK_GAME_OVER) {
        auto type = gameOverTypeOf(note);
        if (!type) return;
        // The id is read once, so the notice and the dialog refer to the same trick.
        const int32_t id = trickId();
        send(F::POST_USE_AIM_IN_OVER, id);
        _trick.showTrickGameOver(*type, id, _trick.watchReview && _trick.watchReview());
    } else if (n == F::QUIT_TRICK_GAME) {
        _trick.showGiveUpQuestion(S::sysInfoGiveUpGame());
    }
}

// The exit button asks the same question as QUIT_TRICK_GAME and ends nothing itself; the default
// dialog carries GIVE_UP_TRICK_GAME as its notice.
void TrickGameMainMediator::onExitBtClick() {
    _trick.showGiveUpQuestion(S::sysInfoGiveUpGame());
}

// One fetched record serves both notices. The aim use of the finished attempt is announced before
// the new start, and without a record the button does nothing.
void TrickGameMainMediator::onRetry() {
    auto record = _trick.record ? _trick.record() : nullptr;
    if (!record) return;
    send(F::POST_USE_AIM_IN_OVER, record->id);
    send(F::TRICK_START_PLAY, record);
}

// Follows the order of onRetry(), with the review started in place of a new attempt.
void TrickGameMainMediator::onWatchReview() {
    auto record = _trick.record ? _trick.record() : nullptr;
    if (!record) return;
    send(F::POST_USE_AIM_IN_OVER, record->id);
    send(F::BEGIN_WATCH_TRICK_REVIEW, record);
}

// Shared by both editor buttons. The scene is not left at once: TRICK_QUIT_PLAY goes out only when
// the call reports back.
void TrickGameMainMediator::editorState(int32_t rateVal, int32_t rateCount) {
    const int32_t id = trickId();
    if (id <= 0) return;
    // Whatever the server answers, the review of this trick is over.
    _trick.setEditorState(id, rateVal, rateCount, [this] { send(F::TRICK_QUIT_PLAY); });
}

void TrickGameMainMediator::onPublish() {
    TrickGameInfoComp& panel = trickGameInfo();
    editorState(TrickGameInfoComp::readInt(panel.rateVal()->text()),
                TrickGameInfoComp::readInt(panel.rateCount()->text()));
}

// Sends zero for both numbers, whatever is typed in the rating fields.
void TrickGameMainMediator::onReviewed() {
    editorState(0, 0);
}

// Keeps a ball's center one radius inside the range, given as min x, max x, min y, max y. With {0,
// 800, 0, 400} and radius 12, the point (795, 5) becomes (788, 12). Each side must be at least two
// radii long; on a shorter one the result can lie outside the far edge.
common::Vector2D TrickGameMainMediator::clampToRange(double x, double y, const double range[4],
                                                     double radius) {
    if (x < range[0] + radius)
        x = range[0] + radius;
    else if (x > range[1] - radius)
        x = range[1] - radius;
    if (y < range[2] + radius)
        y = range[2] + radius;
    else if (y > range[3] - radius)
        y = range[3] - radius;
    return {x, y};
}

void TrickGameMainMediator::onCrossStep() {
    AcrossComp* cross = trickGameInfo().crossSpr();
    const auto& ball = gameTable().guideBall;
    const auto& cfg = gameTable().tableConfig;
    // The touchable test keeps the ball still if a change event arrives while the pad is locked.
    if (!cross || !ball || !cfg || !crossTouchable()) return;
    auto* t = table();
    // An injected rule decides first; otherwise the table does, and with neither the whole table
    // is open.
    const bool kitchen = _trick.isLockAtKitchen ? _trick.isLockAtKitchen() : (t && t->isGuideBallInKitchen());
    const double* range = kitchen ? cfg->KITCHEN_RANGE : cfg->TABLE_RANGE;
    const double r = gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12;
    const common::Vector2D p = clampToRange(cross->xVal(), cross->yVal(), range, r);
    // The pad keeps to the range too, so a held arrow does not run away past the edge.
    cross->setVals(p.x, p.y);
    ball->setPosition(p.x, p.y);
    ball->setLast_position();
    ball->updateVisualBall();
}

// This scene listens to the notice as well, so it returns through handleSharedTrickNote() and sets
// the pad to the ball's final position.
void TrickGameMainMediator::onCrossEnd() {
    if (!crossTouchable()) return;
    send(F::MOVE_GUIDE_BALL_END);
}

}  // namespace billiard
