/*
 * Presents the time mode before play: the rules with their numbers filled in, the best score and
 * time, and a start button. The rules are written in viewInited, while the two records are read on
 * each show(), so a result set since the last opening appears. Numbers come from optional service
 * functions, with defaults where one is unset. The start button sends the two start notes and then
 * closes the dialog.
 */
#include "billiard/view/dialog/StartGameTimeModeMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "common/math/NumberText.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
std::string num(double v) {
    return common::NumberText::format(v);
}
}  // namespace

std::shared_ptr<StartGameTimeModeMediator> StartGameTimeModeMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<StartGameTimeModeMediator>(NAME);
}

std::shared_ptr<StartGameTimeModeMediator> StartGameTimeModeMediator::create(
    MatchDialogServicesPtr services) {
    // The constructor is protected, which rules out make_shared here. The object is kept under
    // NAME before setUp runs, so mediator() can already find it during set-up.
    std::shared_ptr<StartGameTimeModeMediator> m(new StartGameTimeModeMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

StartGameTimeModeMediator::StartGameTimeModeMediator(MatchDialogServicesPtr services)
    : AbstractDialogMediator(NAME, VIEW_CLASS, S::timeModeStartTitle()),
      _view(std::make_shared<UdTimeModeStartGame>()),
      _svc(services ? std::move(services) : std::make_shared<MatchDialogServices>()) {
    _dialogSpr = _view;
    const bool phone =
        svc().edition && svc().edition() != MatchDialogServices::Edition::Pc && svc().isPad && !svc().isPad();
    hideBannerAd(phone);
}

// The halves are filled separately, with {val1} to {val4} belonging to rule1 and {val5} to {val11}
// to rule2. A marker moved into the other half's text would not be given a value. The halves are
// joined with no separator, so any break between them must come from the texts.
std::string StartGameTimeModeMediator::rulesText(const std::string& rule1, const std::string& rule2,
                                                 const MatchDialogServices::TimeModeRules& r) {
    const std::string first = S::fillText("timeModeRule1", S::lineBreaks(rule1),
                                          {{"{val1}", num(r.pointBase)},
                                           {"{val2}", num(r.addTime)},
                                           {"{val3}", num(r.pointWithStar)},
                                           {"{val4}", num(r.pointWithBall)}});
    const std::string second = S::fillText("timeModeRule2", S::lineBreaks(rule2),
                                           {{"{val5}", num(r.guideSubT)},
                                            {"{val6}", num(r.guideSubM)},
                                            {"{val7}", num(r.sameInOverBalls)},
                                            {"{val8}", num(r.sameInMAdd)},
                                            {"{val9}", num(r.comboMCount)},
                                            {"{val10}", num(r.comboMAdd)},
                                            {"{val11}", num(r.useAimAddT)}});
    return first + second;
}

void StartGameTimeModeMediator::viewInited() {
    _view->startGameBt()->setLabel(S::timeModeStartPlayBt());
    // The listener holds a weak pointer because the mediator owns the view and its button; a
    // strong one would form a cycle that keeps them all alive.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->startGameBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<StartGameTimeModeMediator>(self.lock())) s->onStartBtClick();
    });
    _view->ruleTitleTxt()->setText(S::timeModeStartRulesTitle());
    // Without a rules function the text is filled from a default TimeModeRules.
    const auto rules = svc().timeModeRules ? svc().timeModeRules() : MatchDialogServices::TimeModeRules{};
    _view->rulesTxt()->setText(rulesText(S::timeModeRule1(), S::timeModeRule2(), rules));
    _view->fitRules();
    _view->hsInfoTxt()->setText(S::highScoerTxt());
    _view->htInfoTxt()->setText(S::highTimeTxt());
}

void StartGameTimeModeMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    platform::UIControl::validateTree(*_view);
}

void StartGameTimeModeMediator::show() {
    AbstractDialogMediator::show();
    // A missing record function shows as 0. The score goes through formatInt, while the time is
    // written as a plain number.
    _view->hsValTxt()->setText(
        common::StringUtils::formatInt(svc().timeModeHighScore ? svc().timeModeHighScore() : 0));
    _view->htValTxt()->setText(std::to_string(svc().timeModeHighTime ? svc().timeModeHighTime() : 0));
}

// A press while the dialog is not shown is ignored, so it cannot start a game. The general start
// note goes out before the time-mode one, and both are sent before the dialog closes.
void StartGameTimeModeMediator::onStartBtClick() {
    if (!isShow()) return;
    send(F::START_PLAY_GAME);
    send(F::START_TIMEMODE_GAME);
    unShow();
}

}  // namespace billiard
