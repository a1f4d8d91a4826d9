/*
 * Drives the review link, its copy button and the replay actions for whichever owner supplies the
 * widgets. refresh sets the controls from the replay being watched, and showSharedId can later
 * switch the link on once an id arrives. The actions read the watched replay afresh at each call
 * and send notes through the owner's function. Services that are not supplied fall back to the
 * game's own proxies and dialogs.
 */
#include "billiard/view/dialog/ReviewLinkControls.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/ReviewViewRules.h"
#include "billiard/view/dialog/ReviewWatchSource.h"
#include "common/fui/utils/Gpu2DUtils.h"

namespace billiard {

using F = VarevedGameFacade;

// The widgets are held as plain pointers and are not owned, so the owner must keep its view alive
// as long as this object.
ReviewLinkControls::ReviewLinkControls(std::string owner, std::string copyClickKey, Widgets widgets,
                                       Services services, SendFn send, LogFn logError)
    : _owner(std::move(owner)),
      _copyClickKey(std::move(copyClickKey)),
      _w(widgets),
      _svc(std::move(services)),
      _send(std::move(send)),
      _logError(std::move(logError)) {}

// any_cast does not convert between number types, hence one test for each. A double loses its
// fraction, so 12.7 gives 12; other types, such as a string, give none.
std::optional<long long> ReviewLinkControls::integerOf(const std::any& body) {
    if (const auto* v = std::any_cast<int>(&body)) return *v;
    if (const auto* v = std::any_cast<unsigned>(&body)) return *v;
    if (const auto* v = std::any_cast<long>(&body)) return *v;
    if (const auto* v = std::any_cast<long long>(&body)) return *v;
    if (const auto* v = std::any_cast<unsigned long>(&body)) return static_cast<long long>(*v);
    if (const auto* v = std::any_cast<double>(&body)) return static_cast<long long>(*v);
    return std::nullopt;
}

std::optional<ReviewWatchInfo> ReviewLinkControls::watched() const {
    return _svc.watched ? _svc.watched() : ReviewWatchSource::current();
}

UserInfoVoPtr ReviewLinkControls::self() const {
    if (_svc.self) return _svc.self();
    auto* player = PlayerProxy::proxy();
    return player ? player->self() : nullptr;
}

// Without a watched replay both buttons are hidden. The link is first reset to the tip with
// copying off, then showLink overrides that if the review has its own; otherwise a reopened dialog
// could still show and copy the previous review's link.
void ReviewLinkControls::refresh() {
    const auto info = watched();
    const UserInfoVoPtr me = self();
    // With no player record the id is empty, which watchOrigionVisible takes as not the owner.
    const std::string selfId = me ? me->userId : std::string();
    _w.gotoBt->setVisible(info && ReviewViewRules::gotoVisible(*info));
    _w.watchOrigionBt->setVisible(info && ReviewViewRules::watchOrigionVisible(*info, selfId));
    setCopyEnabled(false);
    _w.urlLab->setText(S::strReviewUrlTips());
    if (info && ReviewViewRules::hasOwnLink(*info)) showLink(info->id);
}

void ReviewLinkControls::showLink(uint32_t id) {
    // A supplied service wins over the server configuration; with neither, the link is just the
    // id.
    const std::string prefix = _svc.reviewOpenUrl           ? _svc.reviewOpenUrl()
                               : ServerConfigProxy::proxy() ? ServerConfigProxy::proxy()->getReviewtOpenUrl()
                                                            : std::string();
    _w.urlLab->setText(ReviewViewRules::linkOf(prefix, id));
    setCopyEnabled(true);
}

void ReviewLinkControls::showSharedId(const std::any& body) {
    // The upper bound keeps the cast to 32 bits exact: 4294967296 would otherwise turn into 0.
    if (auto id = integerOf(body); id && *id > 0 && *id <= 0xFFFFFFFFll) showLink(static_cast<uint32_t>(*id));
}

// The touchable flag also serves as the record that a link exists, since copy tests it; changing
// only the look here would break that test.
void ReviewLinkControls::setCopyEnabled(bool enabled) {
    _w.copyBt->setAlpha(enabled ? 1.f : 0.5f);
    _w.copyBt->setTouchable(enabled);
}

void ReviewLinkControls::copy() {
    // Nothing is copied before the review has a link.
    if (!_w.copyBt->touchable()) return;
    _send(F::COPY_TEXT_TO_CLIPBOARD, ReviewViewRules::copyText(_w.urlLab->text()));
}

void ReviewLinkControls::share() {
    if (auto info = watched()) _send(F::REVIEW_START_SHARE_GAME_REVIEW, ReviewViewRules::requestBody(*info));
}

void ReviewLinkControls::replay() {
    if (auto info = watched()) _send(F::REVIEW_START_WATCH_GAME_REVIEW, ReviewViewRules::requestBody(*info));
}

void ReviewLinkControls::gotoClips() {
    auto info = watched();
    if (!info) return;
    // The pause is sent before the dialog opens, so the replay is not left to run on behind it.
    _send(F::REVIEW_PAUSE, {});
    if (_svc.showReviewClips)
        _svc.showReviewClips(info->id, CLIPS_TYPE_IN_GAME);
    else
        DialogUtils::showReviewClipsDialog(info->id, CLIPS_TYPE_IN_GAME);
}

void ReviewLinkControls::watchOrigion() {
    auto info = watched();
    if (!info) return;
    // A review without a positive source id has no whole game to play, so the request is logged
    // instead of sent.
    if (auto body = ReviewViewRules::origionBody(*info))
        _send(F::REVIEW_START_WATCH_GAME_REVIEW, *body);
    else
        _logError(_owner + ": review " + std::to_string(info->id) + " has no source review");
}

void ReviewLinkControls::myReviews() {
    if (_svc.showMyReviews)
        _svc.showMyReviews();
    else
        DialogUtils::showMyReviewListDialog();
}

// The flag makes repeated calls harmless: a second call before removeNativeCopy registers nothing,
// and its callback is dropped.
void ReviewLinkControls::addNativeCopy(std::function<void()> copy) {
    if (_nativeClick) return;
    if (_svc.addNativeClick)
        _svc.addNativeClick(_copyClickKey, _w.copyBt, std::move(copy));
    else
        common::Gpu2DUtils::addCheckNativeStageMouseClick(
            _copyClickKey, _w.copyBt, [copy = std::move(copy)](const std::vector<std::any>&) { copy(); });
    _nativeClick = true;
}

// Must use the same key and the same registry as addNativeCopy. Clearing the flag lets the next
// showing register again.
void ReviewLinkControls::removeNativeCopy() {
    if (!_nativeClick) return;
    if (_svc.removeNativeClick)
        _svc.removeNativeClick(_copyClickKey);
    else
        common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(_copyClickKey);
    _nativeClick = false;
}

}  // namespace billiard
