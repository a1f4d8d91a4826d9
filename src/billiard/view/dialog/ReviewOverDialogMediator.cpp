/*
 * Runs the dialog shown when a replay has ended, leaving the link, share and replay logic to
 * ReviewLinkControls. The constructor hands that helper this view's widgets, viewInited sets the
 * texts and button listeners, and prepareShow refreshes the controls for the replay at hand. The
 * native copy click is registered while the dialog shows and removed when it hides. A note with a
 * shared review's id updates the link in place.
 */
#include "billiard/view/dialog/ReviewOverDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {}  // namespace

std::shared_ptr<ReviewOverDialogMediator> ReviewOverDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<ReviewOverDialogMediator>(NAME);
}

// setUp follows construction because the listeners take weak_from_this, which yields nothing
// before a shared_ptr holds the object.
std::shared_ptr<ReviewOverDialogMediator> ReviewOverDialogMediator::create(Services services) {
    std::shared_ptr<ReviewOverDialogMediator> m(new ReviewOverDialogMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// The services are copied into the hook, so the caller's object need not outlive this call.
void ReviewOverDialogMediator::wireDialog(Services services) {
    auto hook = DialogUtils::hookOf<ReviewOverDialogMediator>(
        [services] { return ReviewOverDialogMediator::create(services); });
    DialogUtils::wire(NAME, std::move(hook));
}

// _links must stay declared after _svc and _view, as members are initialised in declaration order
// and it reads both. It receives a copy of the base part of _svc, without isPcVer, so a later
// change to _svc would not reach it. The send and log lambdas capture nothing and therefore hold
// no reference to the dialog.
ReviewOverDialogMediator::ReviewOverDialogMediator(Services services)
    : AbstractDialogMediator(NAME, VIEW_CLASS, S::dialogTitleReviewOver()),
      _svc(std::move(services)),
      _view(std::make_shared<UdReviewPlayOver>()),
      _links(
          NAME, COPY_CLICK_KEY, {_view->urlLab(), _view->copyBt(), _view->gotoBt(), _view->watchOrigionBt()},
          _svc, [](const std::string& name, std::any body) { send(name, std::move(body)); },
          [](const std::string& line) { DebugMediator::error(line); }) {
    _dialogSpr = _view;
    // Names the note that handleNotification passes on to the link controls.
    _addNotes = {F::REVIEW_UPDATE_SHARED_ID};
}

void ReviewOverDialogMediator::viewInited() {
    UdReviewPlayOver& v = *_view;
    v.urlInfoLab()->setText(S::strReviewUrlInfo());
    v.urlLab()->setText(S::strReviewUrlTips());
    v.copyBt()->setLabel(S::btCopy());
    v.shareBt()->setLabel(S::btShare());
    v.replayeBt()->setLabel(S::btReviewReplay());
    v.toLobbyBt()->setLabel(S::btToLobby());
    v.gotoBt()->setLabel(S::btGoto());
    v.watchOrigionBt()->setLabel(S::btWatchOrigion());
    v.myReviewsBt()->setLabel(S::btMyReviews());
    // Weak, since the view owned by this mediator stores the listeners and a strong pointer would
    // keep both alive for good.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto on = [self](platform::Button* b, void (ReviewOverDialogMediator::*fn)()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, fn](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<ReviewOverDialogMediator>(self.lock())) ((*s).*fn)();
        });
    };
    on(v.shareBt(), &ReviewOverDialogMediator::onShare);
    on(v.replayeBt(), &ReviewOverDialogMediator::onReplay);
    on(v.toLobbyBt(), &ReviewOverDialogMediator::onToLobby);
    on(v.gotoBt(), &ReviewOverDialogMediator::onGoto);
    on(v.watchOrigionBt(), &ReviewOverDialogMediator::onWatchOrigion);
    on(v.myReviewsBt(), &ReviewOverDialogMediator::onMyReviews);
    // On the PC edition the clipboard is written only inside a native click (the registry).
    const bool pc = _svc.isPcVer ? _svc.isPcVer() : CC::IS_PC_VER();
    // On the PC edition the button's own event stays unwired and onCopy is reached through the
    // native click that setIsShowTrue registers.
    if (!pc) on(v.copyBt(), &ReviewOverDialogMediator::onCopy);
}

void ReviewOverDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    UdReviewPlayOver& v = *_view;
    // Refreshing comes before validateTree so that the layout takes in the new link text and
    // button visibility.
    _links.refresh();
    platform::UIControl::validateTree(v);
}

// The weak pointer matters here too: the registry may hold the callback for longer than the dialog
// lives, and a late click then does nothing.
void ReviewOverDialogMediator::setIsShowTrue() {
    AbstractDialogMediator::setIsShowTrue();
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _links.addNativeCopy([self] {
        if (auto s = std::static_pointer_cast<ReviewOverDialogMediator>(self.lock())) s->onCopy();
    });
}

// Pairs with setIsShowTrue; without the removal a click could still copy the link after the dialog
// has closed.
void ReviewOverDialogMediator::setIsShowFalse() {
    AbstractDialogMediator::setIsShowFalse();
    _links.removeNativeCopy();
}

// The shared id note ends here and is not passed to the base class; all other notes are.
void ReviewOverDialogMediator::handleNotification(const Notification& note) {
    if (note.name() == F::REVIEW_UPDATE_SHARED_ID) {
        _links.showSharedId(note.body());
        return;
    }
    AbstractDialogMediator::handleNotification(note);
}

// The button name is ignored because each exit has the same result: the dialog closes, then the
// return to the lobby is requested. The base version is not called.
void ReviewOverDialogMediator::unShowOnExitBtClick(const std::string&) {
    unShow();
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

// Reached from the button event or the native click; the link controls refuse the copy while there
// is no link.
void ReviewOverDialogMediator::onCopy() {
    _links.copy();
}

void ReviewOverDialogMediator::onShare() {
    _links.share();
}

void ReviewOverDialogMediator::onReplay() {
    _links.replay();
}

void ReviewOverDialogMediator::onToLobby() {
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

void ReviewOverDialogMediator::onGoto() {
    _links.gotoClips();
}

void ReviewOverDialogMediator::onWatchOrigion() {
    _links.watchOrigion();
}

void ReviewOverDialogMediator::onMyReviews() {
    _links.myReviews();
}

}  // namespace billiard
