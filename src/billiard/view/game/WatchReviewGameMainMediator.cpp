#include "billiard/view/game/WatchReviewGameMainMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/UserInfoHelper.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/NoteVo.h"
#include "billiard/view/game/ReviewViewRules.h"
#include "billiard/view/game/ReviewWatchSource.h"
#include "billiard/view/game/TableMediator.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {

std::optional<long long> integerOf(const std::any& body) {
    if (const auto* v = std::any_cast<int>(&body)) return *v;
    if (const auto* v = std::any_cast<unsigned>(&body)) return *v;
    if (const auto* v = std::any_cast<long>(&body)) return *v;
    if (const auto* v = std::any_cast<long long>(&body)) return *v;
    if (const auto* v = std::any_cast<unsigned long>(&body)) return static_cast<long long>(*v);
    if (const auto* v = std::any_cast<double>(&body)) return static_cast<long long>(*v);
    return std::nullopt;
}

UserInfoVoPtr recordOf(const std::any& body) {
    if (const auto* vo = std::any_cast<UserInfoVoPtr>(&body)) return *vo;
    if (const auto* vo = std::any_cast<UserInfoVo>(&body)) return std::make_shared<UserInfoVo>(*vo);
    return nullptr;
}

}  // namespace

WatchReviewGameMainMediator::WatchReviewGameMainMediator()
    : WatchReviewGameMainMediator(UiWatchReview::Env{}, AbstractGameMainMediator::Services{}, Services{}) {}

WatchReviewGameMainMediator::WatchReviewGameMainMediator(UiWatchReview::Env viewEnv,
                                                         AbstractGameMainMediator::Services base,
                                                         Services own)
    : AbstractGameMainMediator(
          NAME, std::make_shared<UiWatchReview>(std::move(viewEnv)),
          {F::SHOW_REVIEW_TITLE, F::UPDATE_REVIEW_LEFT_SHOTS, F::REVIEW_UPDATE_SHARED_ID}, std::move(base)),
      _own(std::move(own)),
      _view(std::static_pointer_cast<UiWatchReview>(_abstractUiGame)) {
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
    setCopyEnabled(false);
    std::weak_ptr<bool> alive = _alive;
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
    for (auto& [o, id] : _listeners) o->removeEventListener(id);
    if (_nativeClick) {
        if (_own.removeNativeClick)
            _own.removeNativeClick(COPY_CLICK_KEY);
        else
            common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(COPY_CLICK_KEY);
    }
}

void WatchReviewGameMainMediator::ready() {
    AbstractGameMainMediator::ready();
    if (auto* t = table()) t->setGameTop(_view->gameTop().get());
    if (_nativeClick) return;
    std::weak_ptr<bool> alive = _alive;
    auto copy = [this, alive] {
        if (alive.lock()) onCopy();
    };
    if (_own.addNativeClick) {
        _own.addNativeClick(COPY_CLICK_KEY, _view->copyBt(), copy);
    } else {
        common::Gpu2DUtils::addCheckNativeStageMouseClick(COPY_CLICK_KEY, _view->copyBt(),
                                                          [copy](const std::vector<std::any>&) { copy(); });
    }
    _nativeClick = true;
}

void WatchReviewGameMainMediator::clear() {
    if (_nativeClick) {
        if (_own.removeNativeClick)
            _own.removeNativeClick(COPY_CLICK_KEY);
        else
            common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(COPY_CLICK_KEY);
        _nativeClick = false;
    }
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
        if (!info || info->clipType != ReviewWatchInfo::CLIP_WHOLE_GAME) return;
        const auto role = integerOf(note.body());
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
        const auto* text = note.bodyAs<std::string>();
        v.titleLab()->setText(text ? *text : std::string());
    } else if (n == F::UPDATE_REVIEW_LEFT_SHOTS) {
        showLeftShots(note.body());
    } else if (n == F::REVIEW_UPDATE_SHARED_ID) {
        if (auto id = integerOf(note.body()); id && *id > 0 && *id <= 0xFFFFFFFFll)
            showLink(static_cast<uint32_t>(*id));
    }
}

// ---- replay start, seats, labels ----

void WatchReviewGameMainMediator::startPlay() {
    UiWatchReview& v = *_view;
    _pause = false;
    v.pauseBt()->setLabel(S::pauseBt());
    const auto info = watched();
    const UserInfoVoPtr me = self();
    const std::string selfId = me ? me->userId : std::string();
    v.gotoBt()->setVisible(info && ReviewViewRules::gotoVisible(*info));
    v.watchOrigionBt()->setVisible(info && ReviewViewRules::watchOrigionVisible(*info, selfId));
    setCopyEnabled(false);
    v.urlLab()->setText(S::strReviewUrlTips());
    if (info && ReviewViewRules::hasOwnLink(*info)) showLink(info->id);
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
    v.qiao1()->hideQiao();
    v.qiao2()->hideQiao();
}

void WatchReviewGameMainMediator::initSeat2(const std::any& body) {
    UiWatchReview& v = *_view;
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
    std::optional<long long> n = integerOf(body);
    if (!n) n = _own.leftHitCount ? _own.leftHitCount() : ReviewWatchSource::leftHitCount();
    if (!n) return;
    _view->leftShotsLab()->setText(ReviewViewRules::leftShotsText(*n));
}

void WatchReviewGameMainMediator::showLink(uint32_t id) {
    const std::string prefix = _own.reviewOpenUrl           ? _own.reviewOpenUrl()
                               : ServerConfigProxy::proxy() ? ServerConfigProxy::proxy()->getReviewtOpenUrl()
                                                            : std::string();
    _view->urlLab()->setText(ReviewViewRules::linkOf(prefix, id));
    setCopyEnabled(true);
}

void WatchReviewGameMainMediator::setCopyEnabled(bool enabled) {
    platform::Button* copy = _view->copyBt();
    copy->setAlpha(enabled ? 1.f : 0.5f);
    copy->setTouchable(enabled);
}

// ---- controls ----

void WatchReviewGameMainMediator::onPause() {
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
    if (auto info = watched()) send(F::REVIEW_START_WATCH_GAME_REVIEW, ReviewViewRules::requestBody(*info));
}

void WatchReviewGameMainMediator::onGoto() {
    auto info = watched();
    if (!info) return;
    send(F::REVIEW_PAUSE);
    if (_own.showReviewClips)
        _own.showReviewClips(info->id, CLIPS_TYPE_IN_GAME);
    else
        DialogUtils::showReviewClipsDialog(info->id, CLIPS_TYPE_IN_GAME);
}

void WatchReviewGameMainMediator::onWatchOrigion() {
    auto info = watched();
    if (!info) return;
    if (auto body = ReviewViewRules::origionBody(*info))
        send(F::REVIEW_START_WATCH_GAME_REVIEW, *body);
    else
        logError("WatchReviewGameMainMediator: review " + std::to_string(info->id) + " has no source review");
}

void WatchReviewGameMainMediator::onShare() {
    if (auto info = watched()) send(F::REVIEW_START_SHARE_GAME_REVIEW, ReviewViewRules::requestBody(*info));
}

void WatchReviewGameMainMediator::onCopy() {
    // Nothing is copied before the review has a link.
    if (!_view->copyBt()->touchable()) return;
    send(F::COPY_TEXT_TO_CLIPBOARD, ReviewViewRules::copyText(_view->urlLab()->text()));
}

void WatchReviewGameMainMediator::onMyReviews() {
    send(F::REVIEW_PAUSE);
    if (_own.showMyReviews)
        _own.showMyReviews();
    else
        DialogUtils::showMyReviewListDialog();
}

void WatchReviewGameMainMediator::onSeatTap(int seat) {
    const UserInfoVoPtr& record = seat == 1 ? _seat1 : _seat2;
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
    DialogUtils::showSystemInfo(S::sysInfoExitWatchReview(), true, true, std::nullopt, false, S::btNo(),
                                S::btYes(), NoteVo(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), true, true);
}

// ---- sources ----

std::optional<ReviewWatchInfo> WatchReviewGameMainMediator::watched() const {
    return _own.watched ? _own.watched() : ReviewWatchSource::current();
}

UserInfoVoPtr WatchReviewGameMainMediator::self() const {
    if (_own.self) return _own.self();
    auto* player = PlayerProxy::proxy();
    return player ? player->self() : nullptr;
}

void WatchReviewGameMainMediator::fill(const UserInfoVoPtr& record, IUserInfoPanel& panel) const {
    if (_own.fillPanel)
        _own.fillPanel(record, panel);
    else
        UserInfoHelper::showUserinfoWithPhoto(record, panel);
}

}  // namespace billiard
