/*
 * Extends the start dialog with a rules text, a multiplier text for the room and a start button
 * for local games. prepareShow lets the base fill in players and bet first, then looks up the
 * room's multiplier table and sets exit button, background and spinner by the local flag. Online,
 * the dialog waits as the base does; locally, the start button announces the game and closes it.
 */
#include "billiard/view/dialog/StartGameMultipleModeMedaitor.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<StartGameMultipleModeMedaitor> StartGameMultipleModeMedaitor::medaitor() {
    return VarevedGameFacade::getInstance().kept<StartGameMultipleModeMedaitor>(NAME);
}

std::shared_ptr<StartGameMultipleModeMedaitor> StartGameMultipleModeMedaitor::create(
    MatchDialogServicesPtr services) {
    std::shared_ptr<StartGameMultipleModeMedaitor> m(
        new StartGameMultipleModeMedaitor(std::make_shared<UdMultipleStartGame>(), std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// The base class is initialised before _mView, so it copies the view pointer before the member
// takes it by move; both then share one view.
StartGameMultipleModeMedaitor::StartGameMultipleModeMedaitor(std::shared_ptr<UdMultipleStartGame> view,
                                                             MatchDialogServicesPtr services)
    : StartGameDialogMediator(NAME, VIEW_CLASS, view, std::move(services)), _mView(std::move(view)) {
    // An unset edition or isPad function makes this false, so both must be present to count as a
    // phone.
    const bool phone =
        svc().edition && svc().edition() != MatchDialogServices::Edition::Pc && svc().isPad && !svc().isPad();
    hideBannerAd(phone);
}

void StartGameMultipleModeMedaitor::viewInited() {
    StartGameDialogMediator::viewInited();
    _mView->startBt()->setLabel(S::timeModeStartPlayBt());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _mView->startBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<StartGameMultipleModeMedaitor>(self.lock()))
            s->onStartBtClick();
    });
}

// Markers are numbered from the list index: combo[0] fills {val1} and onShot[0] fills {val8}. That
// leaves room for seven combo values and four onShot values; longer lists would run into the next
// group's numbers.
std::string StartGameMultipleModeMedaitor::multipleAddRuleText(const std::string& text,
                                                               const MultipleModeVo& c) {
    S::MarkValues marks;
    for (size_t i = 0; i < c.combo.size(); ++i)
        marks.emplace_back("{val" + std::to_string(i + 1) + "}", std::to_string(c.combo[i]));
    for (size_t i = 0; i < c.onShot.size(); ++i)
        marks.emplace_back("{val" + std::to_string(i + 8) + "}", std::to_string(c.onShot[i]));
    marks.emplace_back("{val12}", std::to_string(c.foulAdd));
    marks.emplace_back("{val13}", std::to_string(c.foulMax));
    return S::fillText("multipleAddRule", S::lineBreaks(text), marks);
}

void StartGameMultipleModeMedaitor::prepareShow() {
    StartGameDialogMediator::prepareShow();
    _mView->rulesTitleTxt()->setText(S::timeModeStartRulesTitle());
    _mView->rulesTxt()->setText(S::lineBreaks(S::multipleRule()));
    std::optional<MultipleModeVo> config;
    if (svc().multipleConfig) config = svc().multipleConfig(_enterGameVo.roomTypeStr());
    // A room without a table is logged and shown with a default MultipleModeVo, so the dialog
    // still opens.
    if (!config) {
        svc().error("StartGameMultipleModeMedaitor: no multiple-mode table for room " +
                    _enterGameVo.roomTypeStr());
        config = MultipleModeVo{};
    }
    _mView->multipleTxt()->setText(multipleAddRuleText(S::multipleAddRule(), *config));
    _mView->fitRules();
    const bool local = _enterGameVo.isLocalGame;
    // These calls must come after the base prepareShow, which turns the spinner on for local games
    // as well; here a local game has neither exit button nor spinner.
    setExitBtVisible(!local);
    _mView->setBg(local);
    showWaitMc(!local);
    platform::UIControl::validateTree(*_view);
}

void StartGameMultipleModeMedaitor::onStartBtClick() {
    if (!_enterGameVo.isLocalGame || !isShow()) return;
    send(F::START_PLAY_GAME);
    unShow();
}

}  // namespace billiard
