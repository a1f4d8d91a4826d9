/*
 * Shows how a trick round ended, takes the player's star rating and queues sync records for both.
 * setData must come before prepareShow, which turns the stored type, trick id and flag into the
 * text, the stars and the exp line. A first finish is queued while the dialog is being prepared,
 * but a rating only when the player leaves it. The buttons send notifications, mostly with the
 * trick's record. The models are reached through _svc, which is game() unless the creator gives
 * another set.
 */
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/TrickSyncDatas.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// Replaces one occurrence only and returns a text without the key unchanged: "a {val} b" with "x"
// for "{val}" becomes "a x b".
std::string replaceFirst(std::string text, const std::string& key, const std::string& value) {
    if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

// Null stands for an index past the end as well as for a value of another type, so the caller
// needs a single check.
template <class T>
const T* as(const std::vector<std::any>& data, size_t i) {
    return i < data.size() ? std::any_cast<T>(&data[i]) : nullptr;
}

}  // namespace

std::shared_ptr<TrickGameOverDialogMediator::Services> TrickGameOverDialogMediator::Services::game() {
    auto s = std::make_shared<Services>();
    s->send = [](const std::string& name, std::any body) {
        AbstractDialogMediator::send(name, std::move(body));
    };
    s->record = [] {
        auto* t = TrickShotGameDataProxy::proxy();
        // Makes a new record object on each call from what the model holds at that moment, so a
        // caller should fetch it when needed and not compare pointers.
        return t ? std::make_shared<TrickServerInfoVo>(t->trickServerInfo()) : TrickServerInfoVoPtr();
    };
    s->hittingBallVos = [] {
        auto* t = TrickShotGameDataProxy::proxy();
        return t ? t->hittingBallVos() : std::vector<HittingBallVo>();
    };
    s->hittingBallStr = [](const std::vector<HittingBallVo>& vos) {
        return GameUtils::getHittingBallStr(vos);
    };
    s->getFinishTrickRate = [](int32_t id) {
        auto* t = TrickListProxy::proxy();
        return t ? static_cast<int>(t->getFinishTrickRate(id)) : 0;
    };
    s->isTrickFinish = [](int32_t id) {
        auto* t = TrickListProxy::proxy();
        return t && t->isTrickFinish(id);
    };
    s->expAddFinishTrick = [] {
        auto* c = ConfigProxy::proxy();
        return c ? c->expAddFinishTrick() : 0;
    };
    s->trickOpenUrl = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getTrickshotOpenUrl() : std::string();
    };
    s->selfUserId = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->self() ? p->self()->userId : std::string();
    };
    s->addSyncDatas = [](std::vector<SyncDatasVoPtr> records) {
        if (auto* p = PlayerProxy::proxy()) p->addSyncDatas(std::move(records));
    };
    s->isPcVer = [] { return CC::IS_PC_VER(); };
    s->addNativeClick = [](const std::string& key, platform::DisplayObject* target,
                           std::function<void()> fn) {
        common::Gpu2DUtils::addCheckNativeStageMouseClick(key, target,
                                                          [fn](const std::vector<std::any>&) { fn(); });
    };
    s->removeNativeClick = [](const std::string& key) {
        common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(key);
    };
    return s;
}

std::shared_ptr<TrickGameOverDialogMediator> TrickGameOverDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickGameOverDialogMediator>(NAME);
}

std::shared_ptr<TrickGameOverDialogMediator> TrickGameOverDialogMediator::create(ServicesPtr services) {
    std::shared_ptr<TrickGameOverDialogMediator> m(new TrickGameOverDialogMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    // Comes after the shared_ptr is made, since the weak_from_this() in viewInited has nothing to
    // point to before that.
    m->setUp();
    return m;
}

void TrickGameOverDialogMediator::wireDialog(ServicesPtr services) {
    // A null services is carried along as null; the constructor then puts game() in its place.
    auto h = DialogUtils::hookOf<TrickGameOverDialogMediator>(
        [services] { return TrickGameOverDialogMediator::create(services); });
    h.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        const int* type = as<int>(data, 0);
        const int* id = as<int>(data, 1);
        const bool* fromData = as<bool>(data, 2);
        // All three values or none: one that is absent or of another type, such as a long for the
        // id, keeps setData from being called.
        if (!type || !id || !fromData) {
            DebugMediator::error("TrickGameOverDialogMediator was opened with data it cannot show");
            return;
        }
        static_cast<TrickGameOverDialogMediator&>(d).setData(*type, *id, *fromData);
    };
    DialogUtils::wire(NAME, std::move(h));
}

TrickGameOverDialogMediator::TrickGameOverDialogMediator(ServicesPtr services)
    : AbstractDialogMediator(NAME, VIEW_CLASS, S::gameOverTitile()),
      _view(std::make_shared<UdTrickGameOver>()),
      _svc(services ? std::move(services) : Services::game()) {
    _dialogSpr = _view;
}

void TrickGameOverDialogMediator::notify(const std::string& name, std::any body) {
    if (_svc->send) _svc->send(name, std::move(body));
}

void TrickGameOverDialogMediator::viewInited() {
    _view->linkCaptionTxt()->setText(S::trickEntry());
    _view->copyBt()->setLabel(S::btCopy());
    _view->watchReviewBt()->setLabel(S::btWatchReview());
    _view->shareBt()->setLabel(S::btShare());
    _view->replayBt()->setLabel(S::btReplay());
    _view->returnBt()->setLabel(S::btReturn());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    // Ties a button to a member function through a weak pointer. The view belongs to this
    // mediator, so a listener with a shared pointer would keep both alive.
    auto on = [self](platform::Button* b, void (TrickGameOverDialogMediator::*fn)()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, fn](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<TrickGameOverDialogMediator>(self.lock())) ((*s).*fn)();
        });
    };
    // On the PC edition the copy runs only inside the native click.
    if (!(_svc->isPcVer && _svc->isPcVer())) on(_view->copyBt(), &TrickGameOverDialogMediator::onCopy);
    on(_view->shareBt(), &TrickGameOverDialogMediator::onShare);
    on(_view->watchReviewBt(), &TrickGameOverDialogMediator::onWatchReview);
    // The return button gets a label but no listener here; its click comes in through
    // unShowOnExitBtClick.
    on(_view->replayBt(), &TrickGameOverDialogMediator::onReplay);
}

void TrickGameOverDialogMediator::setData(int gameOverType, int32_t trickId, bool isFromData) {
    _gameOverType = gameOverType;
    _trickId = trickId;
    _isFromData = isFromData;
}

// A code outside 11 to 18 gives an empty text, so "{val}" in the message simply disappears.
std::string TrickGameOverDialogMediator::failureText(int type) {
    switch (type) {
        case 11:
            return S::tsGomeOver11();
        case 12:
            return S::tsGomeOver12();
        case 13:
            return S::tsGomeOver13();
        case 14:
            return S::tsGomeOver14();
        case 15:
            return S::tsGomeOver15();
        case 16:
            return S::tsGomeOver16();
        case 17:
            return S::tsGomeOver17();
        case 18:
            return S::tsGomeOver18();
        default:
            return {};
    }
}

void TrickGameOverDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // Cleared at each opening, because the flag limits ratings to one per opening, not one per
    // mediator.
    _ratingQueued = false;
    _view->linkTxt()->setText((_svc->trickOpenUrl ? _svc->trickOpenUrl() : std::string()) +
                              std::to_string(_trickId));
    _view->expAddTxt()->setVisible(false);
    _earlierRate = _svc->getFinishTrickRate ? _svc->getFinishTrickRate(_trickId) : 0;
    // 0 means not rated yet and 1 to 5 are earlier ratings. A value outside that range, say 7, is
    // treated as unrated.
    if (_earlierRate < 0 || _earlierRate > 5) _earlierRate = 0;
    // The second argument is true just for an unrated trick, the one case in which queueRating
    // accepts stars.
    _view->setStars(_earlierRate, _earlierRate == 0);
    std::string text;
    bool stars = true;
    // Tested first, so with this flag set the game-over type plays no part and no finish is
    // queued. The request to rate is put into the text only while there is no earlier rating.
    if (_isFromData) {
        text = replaceFirst(S::sysInfoReviewFinish(), "{val}",
                            _earlierRate == 0 ? S::trickRate() : std::string());
    } else if (_gameOverType == GAME_OVER_TYPE_FINISH) {
        text = _earlierRate > 0 ? S::sysInfoFinishTrick() : S::sysInfoFinishTrickWithRate();
        // Asked before queueFinish() runs, so this round does not count as the earlier one. Exp
        // line and finish record belong to the first finish; a repeat shows the text alone.
        const bool finishedBefore = _svc->isTrickFinish && _svc->isTrickFinish(_trickId);
        if (!finishedBefore) {
            _view->expAddTxt()->setText(
                S::exps() + "+" + std::to_string(_svc->expAddFinishTrick ? _svc->expAddFinishTrick() : 0));
            _view->expAddTxt()->setVisible(true);
            queueFinish();
        }
    } else {
        text = replaceFirst(S::sysInfoUnfinishTrick(), "{val}", failureText(_gameOverType));
        // After a failure the stars only display an earlier rating. An unrated trick hides them,
        // so a first rating needs a finish or the branch for _isFromData.
        stars = _earlierRate > 0;
    }
    _view->infoTxt()->setText(text);
    _view->setStarsVisible(stars);
    platform::UIControl::validateTree(*_view);
}

// Id and type come from the service's record, not from the values given to setData. The shots are
// read now as well, so the game model must still hold the finished round while the dialog is
// prepared.
void TrickGameOverDialogMediator::queueFinish() {
    auto record = _svc->record ? _svc->record() : nullptr;
    if (!record) {
        DebugMediator::error("TrickGameOverDialogMediator: a finish without the trick's record");
        return;
    }
    const std::string shots =
        _svc->hittingBallStr(_svc->hittingBallVos ? _svc->hittingBallVos() : std::vector<HittingBallVo>{});
    _svc->addSyncDatas({TrickSyncDatas::finish(record->id, record->trickType, shots)});
}

void TrickGameOverDialogMediator::queueRating() {
    // Several ways out call this, and onReturn and onReplay do so before a close that can call it
    // again through setIsShowFalse. The flag turns the second call into nothing; a trick rated
    // earlier is never rated anew.
    if (_ratingQueued || _earlierRate != 0) return;
    const int stars = _view->starsValue();
    if (stars <= 0) return;
    // Set before the record is made, so a null from rate() is not tried again during this opening.
    _ratingQueued = true;
    // One rating a player and trick: the same hash for every rating of it.
    if (auto sync =
            TrickSyncDatas::rate(_trickId, stars, _svc->selfUserId ? _svc->selfUserId() : std::string()))
        _svc->addSyncDatas({sync});
}

void TrickGameOverDialogMediator::setIsShowTrue() {
    AbstractDialogMediator::setIsShowTrue();
    // The flag keeps a repeated call from registering the key twice, and tells setIsShowFalse
    // whether there is a click check to remove.
    if (_nativeClick || !_svc->addNativeClick) return;
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _svc->addNativeClick(COPY_CLICK_KEY, _view->copyBt(), [self] {
        if (auto s = std::static_pointer_cast<TrickGameOverDialogMediator>(self.lock())) s->onCopy();
    });
    _nativeClick = true;
}

void TrickGameOverDialogMediator::setIsShowFalse() {
    // Every close keeps a new rating, also the closing of all dialogs when a solution replay starts.
    if (isShow()) queueRating();
    // Has to follow the isShow() test, which needs the state from before the close.
    AbstractDialogMediator::setIsShowFalse();
    if (!_nativeClick) return;
    if (_svc->removeNativeClick) _svc->removeNativeClick(COPY_CLICK_KEY);
    _nativeClick = false;
}

void TrickGameOverDialogMediator::onCopy() {
    // The link text only decides whether there is anything to copy; what is sent is the trick's
    // record, not this text.
    if (_view->linkTxt()->text().empty()) return;
    if (auto record = _svc->record ? _svc->record() : nullptr) notify(F::COPY_TRICK_URL, record);
}

void TrickGameOverDialogMediator::onShare() {
    if (auto record = _svc->record ? _svc->record() : nullptr) notify(F::TRICK_SHARE_INFO, record);
}

void TrickGameOverDialogMediator::onWatchReview() {
    // The dialog stays until the replay closes every dialog.
    if (auto record = _svc->record ? _svc->record() : nullptr) notify(F::BEGIN_WATCH_TRICK_REVIEW, record);
}

void TrickGameOverDialogMediator::onReplay() {
    // Fetched before the close and sent after it, so the new round starts with the rating queued
    // and the dialog gone. With a null record the dialog just closes.
    auto record = _svc->record ? _svc->record() : nullptr;
    queueRating();
    unShowNow();
    if (record) notify(F::TRICK_START_PLAY, record);
}

// Keeps the order of onReplay, rating, close, then notification, but needs no record, so the quit
// is sent in every case.
void TrickGameOverDialogMediator::onReturn() {
    queueRating();
    unShowNow();
    notify(F::TRICK_QUIT_PLAY);
}

// The name is ignored because each exit handled here has the same result: the rating is kept and
// the round is left.
void TrickGameOverDialogMediator::unShowOnExitBtClick(const std::string& buttonName) {
    (void)buttonName;
    // Return and the back key.
    onReturn();
}

}  // namespace billiard
