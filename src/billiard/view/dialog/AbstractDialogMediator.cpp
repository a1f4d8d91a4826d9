/*
 * Handles the opening, closing and shared notifications of a dialog. The close buttons and the
 * Android back key both lead through unShowOnExitBtClick() and unShow() to unShowNow(), which
 * sends the dialog itself as the body of UNSHOW_DIALOG. The flags _isShow and _inClosing decide
 * how the dialog reacts when something asks for the banner ad.
 */
#include "billiard/view/dialog/AbstractDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "common/utils/TimerUtils.h"

namespace billiard {

using platform::mvc::Notification;
using F = VarevedGameFacade;

AbstractDialogMediator::AbstractDialogMediator(std::string name, std::string viewClassName, std::string title)
    : IAbstractDialogMediator(std::move(name)),
      _viewClassName(std::move(viewClassName)),
      _title(std::move(title)) {}

void AbstractDialogMediator::send(const std::string& name, std::any body) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

void AbstractDialogMediator::setUp() {
    // A second call would add a second listener to each close button, so it returns at once.
    if (_setUp) return;
    _setUp = true;
    _interests = {F::SHOW_BANNER_AD, F::HIDE_DIALOG_WAIT_MC, F::SHOW_DIALOG_WAIT_MC,
                  F::KEY_DOWN_ANDROID_BACK};
    // The extra interests are copied here, so names added to _addNotes after setUp() are not
    // listened for.
    _interests.insert(_interests.end(), _addNotes.begin(), _addNotes.end());
    setIsShowFalse();
    if (!_dialogSpr) return;
    // Buttons hold a weak reference: the dialog outlives its view's listeners.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto wire = [self](platform::Button* b) {
        if (!b) return;
        std::string name = b->name();
        b->addEventListener(platform::UIControl::TRIGGERED, [self, name](platform::DisplayEvent&) {
            if (auto s = self.lock()) s->unShowOnExitBtClick(name);
        });
    };
    wire(_dialogSpr->exitBt());
    _dialogSpr->setTitle(_title);
    // The hook runs before the remaining buttons and wait parts are read, so it can still change
    // them. A wait component in the view replaces one given through setWaitComp().
    viewInited();
    wire(_dialogSpr->exit0Bt());
    wire(_dialogSpr->exit1Bt());
    if (_dialogSpr->waitComp()) _waitComp = _dialogSpr->waitComp();
    if (_dialogSpr->waitDisable()) _waitDisable = _dialogSpr->waitDisable();
}

std::vector<std::string> AbstractDialogMediator::listNotificationInterests() const {
    return _interests;
}

void AbstractDialogMediator::prepareShow() {
    // The same dialog can be opened again, and a flag left from the last closing would keep it
    // from hiding the banner.
    _inClosing = false;
    isDataGeted = false;
    if (_isHideBannerAd) send(F::HIDE_BANNER_AD);
}

void AbstractDialogMediator::show() {
    setIsShowTrue();
}

void AbstractDialogMediator::unShow() {
    unShowNow();
}

void AbstractDialogMediator::unShowNow() {
    if (_isHideBannerAd) {
        // Set before sending, because this dialog may receive its own SHOW_BANNER_AD and would
        // otherwise schedule the banner to be hidden again.
        _inClosing = true;
        send(F::SHOW_BANNER_AD);
    }
    send(F::UNSHOW_DIALOG, asBody());
}

void AbstractDialogMediator::setIsShowFalse() {
    _isShow = false;
}
void AbstractDialogMediator::setIsShowTrue() {
    _isShow = true;
}

void AbstractDialogMediator::unShowOnExitBtClick(const std::string&) {
    if (_canUnshow) unShow();
}

void AbstractDialogMediator::setTitleStr(const std::string& t) {
    _title = t;
    if (_dialogSpr) _dialogSpr->setTitle(t);
}

void AbstractDialogMediator::showWaitMc(bool flag) {
    if (_waitComp) _waitComp->setVisible(flag);
    if (_waitDisable) _waitDisable->setVisible(flag);
}

void AbstractDialogMediator::setExitBtVisible(bool flag) {
    if (!_dialogSpr) return;
    for (auto* b : {_dialogSpr->exitBt(), _dialogSpr->exit0Bt(), _dialogSpr->exit1Bt()}) {
        if (b) b->setVisible(flag);
    }
}

void AbstractDialogMediator::handleNotification(const Notification& note) {
    const std::string& n = note.name();
    if (n == F::KEY_DOWN_ANDROID_BACK) {
        // The key's default action is cancelled even when the dialog may not be closed.
        if (auto* e = note.bodyAs<BackKeyEventPtr>(); e && *e) (*e)->preventDefault();
        if (_canUnshow) unShowOnExitBtClick(F::KEY_DOWN_ANDROID_BACK);
    } else if (n == F::SHOW_BANNER_AD) {
        // A banner requested while this dialog is open is hidden again 50 ms later, unless the
        // dialog is closing.
        if (_isHideBannerAd && _isShow && !_inClosing) {
            std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
            common::TimerUtils::delay(50, [self] {
                if (self.lock()) send(F::HIDE_BANNER_AD);
            });
        }
    } else if (n == F::SHOW_DIALOG_WAIT_MC) {
        showWaitMc(true);
    } else if (n == F::HIDE_DIALOG_WAIT_MC) {
        showWaitMc(false);
    }
}

}  // namespace billiard
