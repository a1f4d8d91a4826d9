/*
 * Runs the screen on which a recorded match or a clip of it is watched. The constructor labels the
 * controls and hooks up their listeners; after that, notes drive the display: the seat notes fill
 * the two panels, BEGIN_HITTING_BALL moves the shooter's marker, and START_PLAY_GAME resets the
 * pause state and refreshes the link controls. Pause and resume go out as notes, while the link,
 * clip and share buttons hand over to _links. Members set in _own replace the game's own sources.
 * The native copy hook lives from ready() until clear() or destruction.
 */
#include "billiard/view/game/WatchReviewGameMainMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/game/TableMediator.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/NoteVo.h"
#include "billiard/view/dialog/ReviewViewRules.h"
#include "billiard/view/dialog/ReviewWatchSource.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {

// A note may carry the record as a shared pointer or by value. A pointer is passed on as it is, so
// the record stays shared with the sender; a value is copied into a new one. An empty body or
// another type gives null, which initSeat2() takes as a replay without a second player.
UserInfoVoPtr recordOf(const std::any& body) {
    if (const auto* vo = std::any_cast<UserInfoVoPtr>(&body)) return *vo;
    if (const auto* vo = std::any_cast<UserInfoVo>(&body)) return std::make_shared<UserInfoVo>(*vo);
    return nullptr;
}

}  // namespace

WatchReviewGameMainMediator::WatchReviewGameMainMediator()
    : WatchReviewGameMainMediator(UiWatchReview::Env{}, AbstractGameMainMediator::Services{}, Services{}) {}

// The initializers rely on the member order in the header: _links is built from _view and _own, so
// both must stay declared before it.
WatchReviewGameMainMediator::WatchReviewGameMainMediator(UiWatchReview::Env viewEnv,
                                                         AbstractGameMainMediator::Services base,
                                                         Services own)
    : AbstractGameMainMediator(
          NAME, std::make_shared<UiWatchReview>(std::move(viewEnv)),
          {F::SHOW_REVIEW_TITLE, F::UPDATE_REVIEW_LEFT_SHOTS, F::REVIEW_UPDATE_SHARED_ID}, std::move(base)),
      _own(std::move(own)),
      _view(std::static_pointer_cast<UiWatchReview>(_abstractUiGame)),
      _links(
          NAME, COPY_CLICK_KEY, {_view->urlLab(), _view->copyBt(), _view->gotoBt(), _view->watchOrigionBt()},
          _own, [this](const std::string& name, std::any body) { send(name, std::move(body)); },
          [this](const std::string& line) { logError(line); }) {
    UiWatchReview& v = *_view;
    v.pauseBt()->setLabel(S::pauseBt());
    v.replayeBt()->setLabel(S::btReviewReplay());
    v.gotoBt()->setLabel(S::btGoto());
    v.watchOrigionBt()->setLabel(S::btWatchOrigion());
    v.shareBt()->setLabel(S::btShare());
    v.toLobbyBt()->setLabel(S::btToLobby());
    v.myReviewsBt()->setLabel(S::btMyReviews());
    v.copyBt()->setLabel(S::btCopyUrl());
    v.urlLab()->setText(S::strReviewUrlTips());
    _links.setCopyEnabled(false);
    std::weak_ptr<bool> alive = _alive;
    // Each listener added through this helper is kept in _listeners for the destructor to remove.
    // A control the view lacks comes in as null and is skipped. The weak pointer makes the handler
    // do nothing once the mediator's members are gone.
    auto on = [this, alive](platform::DisplayObject* o, void (WatchReviewGameMainMediator::*fn)()) {
        if (!o) return;
        auto id =
            o->addEventListener(platform::UIControl::TRIGGERED, [this, alive, fn](platform::DisplayEvent&) {
                if (alive.lock()) (this->*fn)();
            });
        _listeners.emplace_back(o, id);
    };
    on(v.pauseBt(), &WatchReviewGameMainMediator::onPause);
    on(v.replayeBt(), &WatchReviewGameMainMediator::onReplay);
    on(v.gotoBt(), &WatchReviewGameMainMediator::onGoto);
    on(v.watchOrigionBt(), &WatchReviewGameMainMediator::onWatchOrigion);
    on(v.shareBt(), &WatchReviewGameMainMediator::onShare);
    on(v.toLobbyBt(), &WatchReviewGameMainMediator::onExitBtClick);
    on(v.myReviewsBt(), &WatchReviewGameMainMediator::onMyReviews);
    // On the PC edition the clipboard is written only inside a native click (the registry).
    if (!isPcVer()) on(v.copyBt(), &WatchReviewGameMainMediator::onCopy);
    // The seat panels are heard through raw touch events, so checkMouseClick() decides whether a
    // touch counts as a click. seat and panel are captured by value, since both change with each
    // pass of the loop.
    for (int seat : {1, 2}) {
        UserinfoSimple* panel = seat == 1 ? v.self() : v.oppo();
        auto id = panel->addEventListener(platform::DisplayEvent::TOUCH,
                                          [this, alive, seat, panel](platform::DisplayEvent& e) {
                                              if (!alive.lock()) return;
                                              auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
                                              if (touch && common::Gpu2DUtils::checkMouseClick(*touch, panel))
                                                  onSeatTap(seat);
                                          });
        _listeners.emplace_back(panel, id);
    }
}

WatchReviewGameMainMediator::~WatchReviewGameMainMediator() {
    *_alive = false;
    // _listeners holds raw pointers to the view's controls, so they are released in the
    // destructor's body, while _view still holds the view. clear() may have removed the native
    // copy hook already, so that removal can run twice.
    for (auto& [o, id] : _listeners) o->removeEventListener(id);
    _links.removeNativeCopy();
}

void WatchReviewGameMainMediator::ready() {
    AbstractGameMainMediator::ready();
    if (auto* t = table()) t->setGameTop(_view->gameTop().get());
    std::weak_ptr<bool> alive = _alive;
    // On the PC edition this hook is what leads to onCopy(), as the constructor adds no listener
    // to the copy button there. It is added here, not in the constructor, because clear() removes
    // it.
    _links.addNativeCopy([this, alive] {
        if (alive.lock()) onCopy();
    });
}

void WatchReviewGameMainMediator::clear() {
    _links.removeNativeCopy();
    AbstractGameMainMediator::clear();
}

void WatchReviewGameMainMediator::handleNotification(const Notification& note) {
    AbstractGameMainMediator::handleNotification(note);
    const std::string& n = note.name();
    UiWatchReview& v = *_view;
    if (n == F::START_PLAY_GAME) {
        startPlay();
    } else if (n == F::BEGIN_HITTING_BALL) {
        auto info = watched();
        // Only a whole game moves the marker from stroke to stroke. In a clip it stays where
        // initSeat2() put it.
        if (!info || info->clipType != ReviewWatchInfo::CLIP_WHOLE_GAME) return;
        // Role 0 marks the first seat. Role 1, another number or a body without a number marks the
        // second.
        const auto role = ReviewLinkControls::integerOf(note.body());
        if (role && *role == 0) {
            v.qiao1()->showQiao();
            v.qiao2()->hideQiao();
        } else {
            v.qiao2()->showQiao();
            v.qiao1()->hideQiao();
        }
    } else if (n == F::INIT_SEAT_1_DATA) {
        initSeat1(note.body());
    } else if (n == F::INIT_SEAT_2_DATA) {
        initSeat2(note.body());
    } else if (n == F::SHOW_REVIEW_TITLE) {
        // A note without text empties the title instead of leaving the previous one.
        const auto* text = note.bodyAs<std::string>();
        v.titleLab()->setText(text ? *text : std::string());
    } else if (n == F::UPDATE_REVIEW_LEFT_SHOTS) {
        showLeftShots(note.body());
    } else if (n == F::REVIEW_UPDATE_SHARED_ID) {
        _links.showSharedId(note.body());
        v.fitUrlLab();
    }
}

// ---- replay start, seats, labels ----

void WatchReviewGameMainMediator::startPlay() {
    UiWatchReview& v = *_view;
    // A replay may start anew while the last one stood paused. Resetting the flag and the label
    // together makes the next press a pause again, not a resume.
    _pause = false;
    v.pauseBt()->setLabel(S::pauseBt());
    _links.refresh();
    v.fitUrlLab();
    send(F::TRACKER_PAGE, std::string(NAME));
}

void WatchReviewGameMainMediator::initSeat1(const std::any& body) {
    UiWatchReview& v = *_view;
    UserInfoVoPtr record = recordOf(body);
    const UserInfoVoPtr me = self();
    // The own record shows the player's level and current picture.
    if (record && me && !me->userId.empty() && record->userId == me->userId) record = me;
    _seat1 = record;
    if (record) fill(record, *v.self());
    // This also hides the marker that a clip keeps on the first seat, so the first seat's note has
    // to come before the second's.
    v.qiao1()->hideQiao();
    v.qiao2()->hideQiao();
}

void WatchReviewGameMainMediator::initSeat2(const std::any& body) {
    UiWatchReview& v = *_view;
    // Stored even when null, so that a replay without a second player does not keep the record of
    // an earlier one for onSeatTap().
    _seat2 = recordOf(body);
    const bool shown = _seat2 != nullptr;
    if (shown) fill(_seat2, *v.oppo());
    v.oppo()->setVisible(shown);
    v.oppo()->usernameLab()->setVisible(shown);
    v.vsLab()->setVisible(shown);
    // A clip has one shooter: its marker stays for the whole clip.
    if (shown) {
        v.qiao2()->hideQiao();
    } else {
        v.qiao1()->showQiao();
        v.qiao2()->hideQiao();
    }
}

void WatchReviewGameMainMediator::showLeftShots(const std::any& body) {
    std::optional<long long> n = ReviewLinkControls::integerOf(body);
    // The number in the note wins; without one the count is read from the replay source. If that
    // has none either, the label keeps its last text.
    if (!n) n = _own.leftHitCount ? _own.leftHitCount() : ReviewWatchSource::leftHitCount();
    if (!n) return;
    _view->leftShotsLab()->setText(ReviewViewRules::leftShotsText(*n));
}

// ---- controls ----

void WatchReviewGameMainMediator::onPause() {
    // The flag alone decides what the button does. It follows the note last sent from here, not an
    // answer from the replay model.
    if (!_pause) {
        _pause = true;
        send(F::REVIEW_PAUSE);
        _view->pauseBt()->setLabel(S::resumeBt());
    } else {
        _pause = false;
        _view->pauseBt()->setLabel(S::pauseBt());
        send(F::REVIEW_RESUME);
    }
}

void WatchReviewGameMainMediator::onReplay() {
    _links.replay();
}

void WatchReviewGameMainMediator::onGoto() {
    _links.gotoClips();
}

void WatchReviewGameMainMediator::onWatchOrigion() {
    _links.watchOrigion();
}

void WatchReviewGameMainMediator::onShare() {
    _links.share();
}

void WatchReviewGameMainMediator::onCopy() {
    _links.copy();
}

void WatchReviewGameMainMediator::onMyReviews() {
    // The pause goes out before the list opens, so the strokes do not play on behind it.
    send(F::REVIEW_PAUSE);
    _links.myReviews();
}

void WatchReviewGameMainMediator::onSeatTap(int seat) {
    const UserInfoVoPtr& record = seat == 1 ? _seat1 : _seat2;
    // A seat without a record has nothing to show, so the tap ends here.
    if (!record) return;
    const UserInfoVoPtr me = self();
    const bool own = me && me->userId == record->userId;
    if (_own.showUserDetail)
        _own.showUserDetail(record, own);
    else
        DialogUtils::showUserDetail(record, own);
}

void WatchReviewGameMainMediator::onExitBtClick() {
    if (_own.showExitConfirm) {
        _own.showExitConfirm();
        return;
    }
    // The scene is not left at this point: the dialog is handed the note that closes the dialogs
    // and returns to the lobby, so leaving waits for the viewer's answer.
    DialogUtils::showSystemInfo(S::sysInfoExitWatchReview(), true, true, std::nullopt, false, S::btNo(),
                                S::btYes(), NoteVo(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), true, true);
}

// ---- sources ----

void WatchReviewGameMainMediator::fill(const UserInfoVoPtr& record, IUserInfoPanel& panel) const {
    if (_own.fillPanel)
        _own.fillPanel(record, panel);
    else
        UserInfoHelper::showUserinfoWithPhoto(record, panel);
}

}  // namespace billiard
