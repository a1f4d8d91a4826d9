/*
 * Builds the prompt shown on leaving the trick editor and turns its two quitting buttons into
 * facade notifications. create constructs the mediator, registers it under NAME so that mediator()
 * can find it, and then runs setUp. The handlers just send; saving and leaving are up to whoever
 * receives the notification.
 */
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<TrickQuitEditDialogMediator> TrickQuitEditDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickQuitEditDialogMediator>(NAME);
}

std::shared_ptr<TrickQuitEditDialogMediator> TrickQuitEditDialogMediator::create() {
    std::shared_ptr<TrickQuitEditDialogMediator> m(new TrickQuitEditDialogMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

TrickQuitEditDialogMediator::TrickQuitEditDialogMediator()
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::dialogInfoTitle()) {
    _view = std::make_shared<UdTrickQuitEdit>();
    _dialogSpr = _view;
}

void TrickQuitEditDialogMediator::viewInited() {
    _view->infoTxt()->setText(S::sysInfoSaveTrick());
    _view->saveQuitBt()->setLabel(S::btSaveQuit());
    _view->quitBt()->setLabel(S::btQuit());
    _view->exit1Bt()->setLabel(S::btClose());
    // Neither this handler nor the next captures the mediator, so no weak pointer is needed here.
    _view->saveQuitBt()->addEventListener(platform::UIControl::TRIGGERED, [](platform::DisplayEvent&) {
        send(F::TRICK_SAVE_CURR_EDIT_AND_QUIT);
    });
    _view->quitBt()->addEventListener(platform::UIControl::TRIGGERED,
                                      [](platform::DisplayEvent&) { send(F::TRICK_QUIT_CURR_EDIT); });
}

}  // namespace billiard
