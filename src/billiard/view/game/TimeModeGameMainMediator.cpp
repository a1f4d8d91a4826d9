/*
 * Connects time-mode notices to the top bar and the time-mode game model. Value notices are
 * converted to a number and written into a label, while turn and clock notices become calls on the
 * model. The model is looked up again for each notice and may be absent, in which case the model
 * calls are skipped.
 */
#include "billiard/view/game/TimeModeGameMainMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {

// any_cast matches the exact stored type without converting, so each number type is tried in turn.
// An empty body or another type, such as a string, gives no value, and the caller then leaves its
// label as it was.
std::optional<double> numberOf(const std::any& body) {
    if (const auto* v = std::any_cast<int>(&body)) return *v;
    if (const auto* v = std::any_cast<int32_t>(&body)) return *v;
    if (const auto* v = std::any_cast<long long>(&body)) return static_cast<double>(*v);
    if (const auto* v = std::any_cast<double>(&body)) return *v;
    if (const auto* v = std::any_cast<float>(&body)) return *v;
    return std::nullopt;
}

void setText(platform::Label* label, const std::string& text) {
    if (label) label->setText(text);
}

}  // namespace

// Empty services are passed on, and the other constructor does all the setup.
TimeModeGameMainMediator::TimeModeGameMainMediator()
    : TimeModeGameMainMediator(UiTimeModeGame::Env{}, AbstractGameMainMediator::Services{}) {}

TimeModeGameMainMediator::TimeModeGameMainMediator(UiTimeModeGame::Env viewEnv,
                                                   AbstractGameMainMediator::Services base)
    : AbstractGameMainMediator(
          NAME, std::make_shared<UiTimeModeGame>(std::move(viewEnv)),
          {F::UPDATE_TIMEMODE_COMBO, F::UPDATE_TIMEMODE_GUIDE_BALL_IN_POCKET, F::UPDATE_TIMEMODE_MULTIPLE,
           F::UPDATE_TIMEMODE_SCOER, F::UPDATE_TIMEMODE_TARGET_BALL_IN_POCKET, F::UPDATE_TIMEMODE_TIME,
           F::START_TIMEMODE_GAME, F::IN_POCKET_FINISHED, F::TIMEMODE_PAUSE, F::TIMEMODE_RESUME},
          std::move(base)),
      _gameView(std::static_pointer_cast<UiTimeModeGame>(_abstractUiGame)) {
    // The view is created inside the base's arguments, so it is fetched back from _abstractUiGame.
    // The static cast holds because this constructor made that object a UiTimeModeGame.
    TimeModeTopComp* bar = _gameView->timeModeVal();
    bar->setCaption(bar->mInfoTxt(), TimeModeTopComp::captionText(S::tm_m()));
    bar->setCaption(bar->sInfoTxt(), TimeModeTopComp::captionText(S::tm_s()));
    bar->setCaption(bar->cInfoTxt(), TimeModeTopComp::captionText(S::tm_c()));
    bar->setCaption(bar->tInfoTxt(), TimeModeTopComp::captionText(S::tm_t()));
}

// The base gets ready first, then the model refreshes its views, and last the table receives this
// scene's top layer. Model and table are each checked, so a missing one does not stop the other.
void TimeModeGameMainMediator::ready() {
    AbstractGameMainMediator::ready();
    if (auto* tm = TimeModeGameDataProxy::proxy()) tm->updateAllDataView();
    if (auto* t = table()) t->setGameTop(_gameView->gameTop().get());
}

void TimeModeGameMainMediator::handleNotification(const Notification& note) {
    // The base sees every notice first; the branches below add to its handling and do not replace
    // it.
    AbstractGameMainMediator::handleNotification(note);
    const std::string& n = note.name();
    TimeModeTopComp* bar = _gameView->timeModeVal();
    auto* tm = TimeModeGameDataProxy::proxy();
    if (n == F::UPDATE_TIMEMODE_COMBO) {
        // The cast drops the fraction, so a body of 12.7 is shown as "12". Score and time are cut
        // the same way.
        if (auto v = numberOf(note.body()))
            setText(bar->cValTxt(), std::to_string(static_cast<long long>(*v)));
    } else if (n == F::UPDATE_TIMEMODE_MULTIPLE) {
        if (auto v = numberOf(note.body())) setText(bar->mValTxt(), TimeModeTopComp::multipleText(*v));
    } else if (n == F::UPDATE_TIMEMODE_SCOER) {
        if (auto v = numberOf(note.body()))
            setText(bar->sValTxt(), std::to_string(static_cast<long long>(*v)));
    } else if (n == F::UPDATE_TIMEMODE_TIME) {
        if (auto v = numberOf(note.body()))
            setText(bar->tValTxt(), TimeModeTopComp::timeText(static_cast<int>(*v)));
    } else if (n == F::START_TIMEMODE_GAME) {
        if (tm) tm->startGame();
    } else if (n == F::NEXT_ROUND) {
        if (tm) tm->moveFinish();
    } else if (n == F::TIMEMODE_PAUSE) {
        if (tm) tm->pauseGame();
    } else if (n == F::TIMEMODE_RESUME) {
        if (tm) tm->restoreGame();
    } else if (n == F::START_PLAY_GAME) {
        send(F::TRACKER_PAGE, std::string(NAME));
    }
}

}  // namespace billiard
