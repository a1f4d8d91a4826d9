/*
 * Runs the prompt that asks the player to rate the game. create registers the mediator and sets it
 * up, viewInited wires the three buttons, and prepareShow decides on each opening whether the
 * never button is offered. Each button handler reports its label first, then acts and closes the
 * dialog. The outside effects go through the services object, whose members are tested before they
 * are called.
 */
#include "billiard/view/dialog/RateDialogMedaitor.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"

namespace billiard {

std::shared_ptr<RateDialogMedaitor> RateDialogMedaitor::medaitor() {
    return VarevedGameFacade::getInstance().kept<RateDialogMedaitor>(NAME);
}

// viewInited needs weak_from_this, which is empty until a shared_ptr owns the object, so setUp is
// called here and not in the constructor.
std::shared_ptr<RateDialogMedaitor> RateDialogMedaitor::create(RankDialogServicesPtr services) {
    std::shared_ptr<RateDialogMedaitor> m(new RateDialogMedaitor(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// Null services are replaced by the game's own, so _svc can be read without a null test of the
// argument later.
RateDialogMedaitor::RateDialogMedaitor(RankDialogServicesPtr services)
    : AbstractDialogMediator(NAME, "UdRate", S::rateTitle()),
      _view(std::make_shared<UdRate>()),
      _svc(services ? std::move(services) : RankDialogServices::game()) {
    _dialogSpr = _view;
}

void RateDialogMedaitor::viewInited() {
    _view->tipsLab()->setText(S::rateTips());
    _view->rateBt()->setLabel(S::btRate());
    _view->naverBt()->setLabel(S::btNaver());
    _view->laterBt()->setLabel(S::btLater());
    // The mediator owns the view and the view holds these listeners; a shared pointer in them
    // would form a cycle that keeps both alive.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto on = [self](platform::Button* b, void (RateDialogMedaitor::*fn)()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, fn](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<RateDialogMedaitor>(self.lock())) ((*s).*fn)();
        });
    };
    on(_view->rateBt(), &RateDialogMedaitor::onRate);
    on(_view->naverBt(), &RateDialogMedaitor::onNaver);
    on(_view->laterBt(), &RateDialogMedaitor::onLater);
}

void RateDialogMedaitor::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // The first digit holds the prompt count + 1: never is offered from the third due prompt.
    const int32_t times = _svc->getRateTimes ? _svc->getRateTimes() : 0;
    // A value of 3 keeps the button hidden and 4 shows it. Without a getRateTimes service the
    // value is 0, so it stays hidden.
    _view->setNaverVisible(times > 3);
    platform::UIControl::validateTree(*_view);
}

void RateDialogMedaitor::track(const char* label) {
    if (_svc->trackRate) _svc->trackRate(label, _svc->getRateTimes ? _svc->getRateTimes() : 0);
}

// A tap that arrives while the dialog is not showing is neither reported nor acted on. An absent
// and an empty address are treated alike: the error is logged and the dialog still closes.
void RateDialogMedaitor::onRate() {
    if (!isShow()) return;
    track(LABEL_RATE);
    auto url = _svc->rateUrl ? _svc->rateUrl() : std::nullopt;
    if (url && !url->empty()) {
        if (_svc->openUrl) _svc->openUrl(*url);
    } else if (_svc->logError) {
        _svc->logError("RateDialogMedaitor: no rate address is configured for this edition");
    }
    unShowNow();
}

void RateDialogMedaitor::onNaver() {
    if (!isShow()) return;
    track(LABEL_NAVER);
    if (_svc->naverRate) _svc->naverRate();
    unShowNow();
}

void RateDialogMedaitor::onLater() {
    if (!isShow()) return;
    track(LABEL_LATER);
    unShowNow();
}

// The choice is reported before the base class handles the exit, because the report depends on the
// dialog still showing.
void RateDialogMedaitor::unShowOnExitBtClick(const std::string& buttonName) {
    // The close button and the back key count as later.
    if (isShow()) track(LABEL_LATER);
    AbstractDialogMediator::unShowOnExitBtClick(buttonName);
}

}  // namespace billiard
