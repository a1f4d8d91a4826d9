/*
 * Feeds the spin selector from the game and the table before each showing and passes its value on
 * as notifications. Both the change listener set in viewInited and the closing path go through
 * onAngleUpdate, so they report the value in the same form. No copy of the value is kept here; it
 * is read from the selector at the moment of sending.
 */
#include "billiard/view/dialog/CueAngleDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<CueAngleDialogMediator> CueAngleDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<CueAngleDialogMediator>(NAME);
}

std::shared_ptr<CueAngleDialogMediator> CueAngleDialogMediator::create() {
    // A shared_ptr must own the object before viewInited runs, because weak_from_this is empty
    // until then.
    std::shared_ptr<CueAngleDialogMediator> m(new CueAngleDialogMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

void CueAngleDialogMediator::wireDialog() {
    auto hook = DialogUtils::hookOf<CueAngleDialogMediator>([] { return CueAngleDialogMediator::create(); });
    DialogUtils::wire(NAME, std::move(hook));
}

CueAngleDialogMediator::CueAngleDialogMediator() : AbstractDialogMediator(NAME, _VIEW_CLASS, "") {
    _view = std::make_shared<UdCueAngle>();
    _dialogSpr = _view;
}

void CueAngleDialogMediator::viewInited() {
    _view->exit0Bt()->setLabel(S::btClose());
    // A weak pointer, because the view keeps this listener and the mediator owns the view; a
    // strong one would form a cycle.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->angleVIew()->addEventListener(AngleView::EVT_ANGLE_UPDATE, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<CueAngleDialogMediator>(self.lock())) s->onAngleUpdate();
    });
    // The dialog's selector listens for good.
    _view->angleVIew()->addEvent();
}

void CueAngleDialogMediator::show() {
    AngleView* angle = _view->angleVIew();
    auto* game = AbstractGameDataProxy::proxy();
    // Without game data the limit is 0.
    angle->setCuePer(game ? game->maxSpin() : 0);
    auto table = VarevedGameFacade::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME);
    if (table)
        angle->setValue(table->hitBallVo().guideBallPoint);
    else
        angle->reset();
    AbstractDialogMediator::show();
}

void CueAngleDialogMediator::onAngleUpdate() {
    send(F::UPDATE_GUIDE_ANGLE, common::Vector2D(_view->angleVIew()->getValue()));
}

void CueAngleDialogMediator::unShowNow() {
    // The final value goes out before the base class closes the dialog.
    onAngleUpdate();
    AbstractDialogMediator::unShowNow();
    send(F::UNSHOW_ALL_DIALOG);
}

}  // namespace billiard
