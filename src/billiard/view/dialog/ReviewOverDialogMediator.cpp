#include "billiard/view/dialog/ReviewOverDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/game/ReviewViewRules.h"
#include "billiard/view/game/ReviewWatchSource.h"
#include "common/fui/utils/Gpu2DUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

namespace {
std::shared_ptr<ReviewOverDialogMediator>& instance() {
    static std::shared_ptr<ReviewOverDialogMediator> m;
    return m;
}

std::optional<long long> integerOf(const std::any& body) {
    if (const auto* v = std::any_cast<unsigned>(&body)) return *v;
    if (const auto* v = std::any_cast<int>(&body)) return *v;
    if (const auto* v = std::any_cast<long long>(&body)) return *v;
    if (const auto* v = std::any_cast<unsigned long>(&body)) return static_cast<long long>(*v);
    if (const auto* v = std::any_cast<double>(&body)) return static_cast<long long>(*v);
    return std::nullopt;
}
}  // namespace

std::shared_ptr<ReviewOverDialogMediator> ReviewOverDialogMediator::mediator() {
    return instance();
}

std::shared_ptr<ReviewOverDialogMediator> ReviewOverDialogMediator::create(Services services) {
    std::shared_ptr<ReviewOverDialogMediator> m(new ReviewOverDialogMediator(std::move(services)));
    instance() = m;
    m->setUp();
    return m;
}

void ReviewOverDialogMediator::wireDialog(Services services) {
    DialogUtils::DialogHook hook;
    hook.instance = [services]() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = mediator();
        return m ? m : create(services);
    };
    hook.existing = []() -> std::shared_ptr<AbstractDialogMediator> { return mediator(); };
    DialogUtils::wire(NAME, std::move(hook));
}

void ReviewOverDialogMediator::resetForTests() {
    if (instance()) instance()->setIsShowFalse();
    instance().reset();
    DialogUtils::unwire(NAME);
}

ReviewOverDialogMediator::ReviewOverDialogMediator(Services services)
    : AbstractDialogMediator(NAME, VIEW_CLASS, S::dialogTitleReviewOver()),
      _svc(std::move(services)),
      _view(std::make_shared<UdReviewPlayOver>()) {
    _dialogSpr = _view;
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
    if (!pc) on(v.copyBt(), &ReviewOverDialogMediator::onCopy);
}

void ReviewOverDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    UdReviewPlayOver& v = *_view;
    const auto info = watched();
    UserInfoVoPtr me =
        _svc.self ? _svc.self() : (PlayerProxy::proxy() ? PlayerProxy::proxy()->self() : nullptr);
    const std::string selfId = me ? me->userId : std::string();
    v.gotoBt()->setVisible(info && ReviewViewRules::gotoVisible(*info));
    v.watchOrigionBt()->setVisible(info && ReviewViewRules::watchOrigionVisible(*info, selfId));
    setCopyEnabled(false);
    v.urlLab()->setText(S::strReviewUrlTips());
    if (info && ReviewViewRules::hasOwnLink(*info)) showLink(info->id);
    platform::UIControl::validateTree(v);
}

void ReviewOverDialogMediator::setIsShowTrue() {
    AbstractDialogMediator::setIsShowTrue();
    if (_nativeClick) return;
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto copy = [self] {
        if (auto s = std::static_pointer_cast<ReviewOverDialogMediator>(self.lock())) s->onCopy();
    };
    if (_svc.addNativeClick)
        _svc.addNativeClick(COPY_CLICK_KEY, _view->copyBt(), copy);
    else
        common::Gpu2DUtils::addCheckNativeStageMouseClick(COPY_CLICK_KEY, _view->copyBt(),
                                                          [copy](const std::vector<std::any>&) { copy(); });
    _nativeClick = true;
}

void ReviewOverDialogMediator::setIsShowFalse() {
    AbstractDialogMediator::setIsShowFalse();
    if (!_nativeClick) return;
    if (_svc.removeNativeClick)
        _svc.removeNativeClick(COPY_CLICK_KEY);
    else
        common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(COPY_CLICK_KEY);
    _nativeClick = false;
}

void ReviewOverDialogMediator::handleNotification(const Notification& note) {
    if (note.name() == F::REVIEW_UPDATE_SHARED_ID) {
        if (auto id = integerOf(note.body()); id && *id > 0 && *id <= 0xFFFFFFFFll)
            showLink(static_cast<uint32_t>(*id));
        return;
    }
    AbstractDialogMediator::handleNotification(note);
}

void ReviewOverDialogMediator::unShowOnExitBtClick(const std::string&) {
    unShow();
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

void ReviewOverDialogMediator::showLink(uint32_t id) {
    const std::string prefix = _svc.reviewOpenUrl           ? _svc.reviewOpenUrl()
                               : ServerConfigProxy::proxy() ? ServerConfigProxy::proxy()->getReviewtOpenUrl()
                                                            : std::string();
    _view->urlLab()->setText(ReviewViewRules::linkOf(prefix, id));
    setCopyEnabled(true);
}

void ReviewOverDialogMediator::setCopyEnabled(bool enabled) {
    _view->copyBt()->setAlpha(enabled ? 1.f : 0.5f);
    _view->copyBt()->setTouchable(enabled);
}

std::optional<ReviewWatchInfo> ReviewOverDialogMediator::watched() const {
    return _svc.watched ? _svc.watched() : ReviewWatchSource::current();
}

void ReviewOverDialogMediator::onCopy() {
    if (!_view->copyBt()->touchable()) return;
    send(F::COPY_TEXT_TO_CLIPBOARD, ReviewViewRules::copyText(_view->urlLab()->text()));
}

void ReviewOverDialogMediator::onShare() {
    if (auto info = watched()) send(F::REVIEW_START_SHARE_GAME_REVIEW, ReviewViewRules::requestBody(*info));
}

void ReviewOverDialogMediator::onReplay() {
    if (auto info = watched()) send(F::REVIEW_START_WATCH_GAME_REVIEW, ReviewViewRules::requestBody(*info));
}

void ReviewOverDialogMediator::onToLobby() {
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

void ReviewOverDialogMediator::onGoto() {
    auto info = watched();
    if (!info) return;
    send(F::REVIEW_PAUSE);
    if (_svc.showReviewClips)
        _svc.showReviewClips(info->id, CLIPS_TYPE_IN_GAME);
    else
        DialogUtils::showReviewClipsDialog(info->id, CLIPS_TYPE_IN_GAME);
}

void ReviewOverDialogMediator::onWatchOrigion() {
    auto info = watched();
    if (!info) return;
    if (auto body = ReviewViewRules::origionBody(*info))
        send(F::REVIEW_START_WATCH_GAME_REVIEW, *body);
    else
        DebugMediator::error("ReviewOverDialogMediator: review " + std::to_string(info->id) +
                             " has no source review");
}

void ReviewOverDialogMediator::onMyReviews() {
    if (_svc.showMyReviews)
        _svc.showMyReviews();
    else
        DialogUtils::showMyReviewListDialog();
}

}  // namespace billiard
