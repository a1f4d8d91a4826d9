/*
 * Keeps count of the free places on the table while the player chooses normal and yellow balls.
 * show() reads the trick type and the balls already placed from TrickEditProxy and sets up both
 * counters. Their change events lead to onChange, which works out the rest and the new limits, and
 * onAdd passes the choice to the proxy and closes the dialog. A covered counter counts as 0,
 * whatever value it holds.
 */
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

std::shared_ptr<TrickEditAddBallsMediator> TrickEditAddBallsMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickEditAddBallsMediator>(NAME);
}

std::shared_ptr<TrickEditAddBallsMediator> TrickEditAddBallsMediator::create() {
    std::shared_ptr<TrickEditAddBallsMediator> m(new TrickEditAddBallsMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    // Set-up waits until a shared_ptr owns the object, because weak_from_this(), which viewInited
    // uses, would give an empty pointer inside the constructor.
    m->setUp();
    return m;
}

void TrickEditAddBallsMediator::wireDialog() {
    auto hook =
        DialogUtils::hookOf<TrickEditAddBallsMediator>([] { return TrickEditAddBallsMediator::create(); });
    DialogUtils::wire(NAME, std::move(hook));
}

TrickEditAddBallsMediator::TrickEditAddBallsMediator()
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::btAddBall()) {
    _view = std::make_shared<UdTrickAddBalls>();
    _dialogSpr = _view;
}

void TrickEditAddBallsMediator::viewInited() {
    _view->typeLab()->setText(S::trickAddBallType());
    _view->leftTitleLab()->setText(S::trickAddBallLeft());
    _view->addBt()->setLabel(S::btAdd());
    _view->closeBt()->setLabel(S::btClose());
    // The mediator owns the view and the view holds these listeners, so a shared pointer here
    // would keep both alive in a circle.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto changed = [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<TrickEditAddBallsMediator>(self.lock())) s->onChange();
    };
    _view->normalComp()->addEventListener(AddBallComp::EVT_CHANGE, changed);
    _view->yelloComp()->addEventListener(AddBallComp::EVT_CHANGE, changed);
    _view->addBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<TrickEditAddBallsMediator>(self.lock())) s->onAdd();
    });
}

void TrickEditAddBallsMediator::show() {
    TrickEditProxy* edit = TrickEditProxy::proxy();
    _trickType = edit && edit->trickConfigVo() ? edit->trickConfigVo()->trickType : 0;
    _onTable = edit ? edit->getAllBallsCount() : 0;
    _ballsLeft = SC::TRICK_MAX_BALLS - _onTable;
    AddBallComp* normal = _view->normalComp();
    AddBallComp* yellow = _view->yelloComp();
    normal->setCurrVal(0);
    yellow->setCurrVal(0);
    // A layout of more than 15 object balls leaves a negative count: nothing can be chosen.
    const int maximum = _ballsLeft;
    // A one-ball trick takes no normal balls here and an all-balls trick no yellow ones; a
    // number-balls trick leaves both counters open. With a type outside these three both are
    // covered, so onAdd finds 0 and 0 and refuses.
    normal->setCovered(_trickType == SC::TRICK_TYPE_ONE_BALL);
    yellow->setCovered(_trickType == SC::TRICK_TYPE_ALL_BALLS);
    if (_trickType != SC::TRICK_TYPE_ONE_BALL && _trickType != SC::TRICK_TYPE_ALL_BALLS &&
        _trickType != SC::TRICK_TYPE_NUMBER_BALLS) {
        normal->setCovered(true);
        yellow->setCovered(true);
    }
    // Each counter may take the whole rest at first, since the other one stands at 0.
    normal->setMaxCount(maximum);
    yellow->setMaxCount(maximum);
    showLeft();
    AbstractDialogMediator::show();
}

void TrickEditAddBallsMediator::showLeft() {
    _view->leftLab()->setText(std::to_string(_ballsLeft));
}

void TrickEditAddBallsMediator::onChange() {
    AddBallComp* normal = _view->normalComp();
    AddBallComp* yellow = _view->yelloComp();
    const int n = normal->covered() ? 0 : normal->currVal();
    const int y = yellow->covered() ? 0 : yellow->currVal();
    _ballsLeft = SC::TRICK_MAX_BALLS - _onTable - n - y;
    // Only this type has both counters open, so only here does one choice lower the other's limit.
    // Adding the counter's own value back keeps its present choice allowed: with a maximum of 15,
    // 6 on the table, n = 2 and y = 3, 4 places are left and the limits become 6 and 7.
    if (_trickType == SC::TRICK_TYPE_NUMBER_BALLS) {
        normal->setMaxCount(_ballsLeft + n);
        yellow->setMaxCount(_ballsLeft + y);
    }
    showLeft();
}

bool TrickEditAddBallsMediator::onAdd() {
    const int n = _view->normalComp()->covered() ? 0 : _view->normalComp()->currVal();
    const int y = _view->yelloComp()->covered() ? 0 : _view->yelloComp()->currVal();
    if (n <= 0 && y <= 0) return false;
    // The proxy gets three counts in one text, normal first, a fixed 0, then yellow: 2 and 3
    // become "2,0,3".
    if (TrickEditProxy* edit = TrickEditProxy::proxy())
        edit->addBalls(std::to_string(n) + ",0," + std::to_string(y));
    unShowNow();
    return true;
}

}  // namespace billiard
