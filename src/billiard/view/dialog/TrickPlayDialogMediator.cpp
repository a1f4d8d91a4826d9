/*
 * Shows one trick from a record or from an id looked up on opening, and turns the play, share and
 * copy buttons into notifications carrying that record. setData must run before prepareShow, which
 * reads what it stored, blanks the view, and then shows the record, starts the lookup or fails.
 * Lookup answers are checked against an opening counter, so a late one cannot touch a newer
 * showing. The wait display is shared by the lookup and by play. The keyed copy click lives from
 * setIsShowTrue to setIsShowFalse.
 */
#include "billiard/view/dialog/TrickPlayDialogMediator.h"

#include <nlohmann/json.hpp>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/TrickListProxy.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// An unknown type gives an empty string, so the target row stays blank and the rest of the trick
// still shows.
std::string targetName(int32_t trickType) {
    switch (trickType) {
        case 1:
            return S::trickTypeOneBall();
        case 2:
            return S::trickTypeAllBalls();
        case 3:
            return S::trickTypeRedBalls();
        case 97:
            return S::prePublishTitle();
        default:
            return {};
    }
}
}  // namespace

std::shared_ptr<TrickPlayDialogMediator> TrickPlayDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickPlayDialogMediator>(NAME);
}

// The constructor is private, hence the plain new instead of make_shared. The dialog is owned by a
// shared_ptr before setUp runs, because weak_from_this, which the button handlers rely on, yields
// nothing inside the constructor.
std::shared_ptr<TrickPlayDialogMediator> TrickPlayDialogMediator::create(TrickDialogServicesPtr services) {
    std::shared_ptr<TrickPlayDialogMediator> m(new TrickPlayDialogMediator(std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// Null services fall back to the game's own set, so later code can use _svc without testing the
// pointer, though its single functions may still be empty.
TrickPlayDialogMediator::TrickPlayDialogMediator(TrickDialogServicesPtr services)
    : AbstractDialogMediator(NAME, "UdTrickPlay", S::dialogTitleTrickPlay()),
      _view(std::make_shared<UdTrickPlay>()),
      _svc(services ? std::move(services) : TrickDialogServices::game()) {
    // The base gets the same view object that _view keeps under its full type. The note listed
    // next is the one handleNotification treats itself.
    _dialogSpr = _view;
    _addNotes = {F::TRICK_FAIL_GET_BALL_STR};
}

std::string TrickPlayDialogMediator::openUrl(const std::string& prefix, int32_t trickId) {
    return prefix + std::to_string(trickId);
}

void TrickPlayDialogMediator::viewInited() {
    // The listeners hold the dialog weakly: the dialog owns the view and the view its buttons, so
    // a strong pointer here would close a cycle and neither would be freed.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto me = [self] { return std::static_pointer_cast<TrickPlayDialogMediator>(self.lock()); };
    _view->playBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->onPlay();
    });
    _view->shareBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->onShare();
    });
    // The PC edition copies inside the native click only (a clipboard write needs one there).
    _view->copyBt()->addEventListener(platform::UIControl::TRIGGERED, [me, this](platform::DisplayEvent&) {
        // The lock comes before _svc is read through the captured this, so a dialog that is gone
        // is not touched.
        auto s = me();
        if (s && !(_svc->isPcVer && _svc->isPcVer())) s->onCopy();
    });
}

// Nothing is drawn here; the values take effect at the next prepareShow. A record wins over the
// id, so a lookup by id needs a null record.
void TrickPlayDialogMediator::setData(TrickServerInfoVoPtr record, int32_t trickId) {
    _record = std::move(record);
    _trickId = trickId;
}

void TrickPlayDialogMediator::setWait(bool on) {
    _waiting = on;
    showWaitMc(on);
}

// Every field is blanked first, so the previous trick does not show through while a lookup runs or
// when it fails.
void TrickPlayDialogMediator::prepareShow() {
    for (int i = 0; i < UdTrickPlay::INFO_ROWS; ++i) _view->info(i)->setVal("");
    _view->linkLab()->setText("");
    _view->finishTag()->setVisible(false);
    _view->stars()->setRateVal(0, 0);
    for (int i = 0; i < UdTrickPlay::RULES; ++i) _view->setRule(i, "");
    _view->noRuleLab()->setVisible(false);
    AbstractDialogMediator::prepareShow();
    // Each opening takes its own number. If opening 1 asks for a trick and the dialog is opened
    // again as 2, the first answer compares 1 with 2 and is dropped.
    const uint64_t opening = ++_opening;
    std::weak_ptr<bool> alive = _alive;
    auto current = [this, alive, opening] {
        // The life check must stay first: comparing _opening reads this, which is only valid while
        // _alive still exists.
        auto a = alive.lock();
        return a && *a && opening == _opening;
    };
    if (_record) {
        showRecord(_record);
    } else if (_trickId > 0 && _svc->getTrickServerInfoById) {
        setWait(true);
        _svc->getTrickServerInfoById(
            _trickId,
            [this, current](const RemoteValue& v) {
                if (!current()) return;
                // A row that cannot be turned into a record, or a missing converter, counts as a
                // trick that was not found.
                auto r = _svc->trickRowToRecord ? _svc->trickRowToRecord(v) : nullptr;
                if (r) {
                    // Keeping the found record is what enables play, share and copy, which do
                    // nothing while _record is null.
                    _record = r;
                    showRecord(r);
                } else {
                    if (_svc->logError)
                        _svc->logError("TrickPlayDialogMediator: trick " + std::to_string(_trickId) +
                                       " was not found");
                    fail();
                }
            },
            [this, current](const RemotingFaultValue& f) {
                if (!current()) return;
                if (_svc->logError)
                    _svc->logError("TrickPlayDialogMediator: looking trick " + std::to_string(_trickId) +
                                   " up failed: " + f.text());
                fail();
            });
    } else {
        // This branch takes ids of zero or below, and also a positive id when no lookup service is
        // set.
        if (_svc->logError)
            _svc->logError("TrickPlayDialogMediator: opened without a trick (id " + std::to_string(_trickId) +
                           ")");
        // With a delay service the failure comes after prepareShow has returned, and is skipped if
        // the dialog was opened again meanwhile. Without one it closes the dialog from inside
        // prepareShow.
        if (_svc->delay)
            _svc->delay(NO_TRICK_DELAY_MS, [this, current] {
                if (current()) fail();
            });
        else
            fail();
    }
}

// Both paths end here, the given record and the looked-up one, so the wait is taken off first even
// if an earlier opening left it on.
void TrickPlayDialogMediator::showRecord(const TrickServerInfoVoPtr& record) {
    setWait(false);
    const TrickServerInfoVo& r = *record;
    _view->info(UdTrickPlay::TITLE)->setVal(r.trickTitle);
    _view->info(UdTrickPlay::TARGET)->setVal(targetName(r.trickType));
    _view->info(UdTrickPlay::LIMIT)->setVal(std::to_string(r.shotLimit));
    _view->info(UdTrickPlay::CREATOR)->setVal(r.username);
    _view->info(UdTrickPlay::CHALLENGE)->setVal(std::to_string(r.challenge));
    _view->info(UdTrickPlay::FINISH)->setVal(std::to_string(r.finish));
    // Without a model the trick counts as unfinished.
    auto* model = _svc->model ? _svc->model() : nullptr;
    const bool finished = model && model->isTrickFinish(r.id);
    _view->finishTag()->setIsFinish(finished);
    _view->finishTag()->lab()->setText(finished ? S::trickFinish2() : S::tsUnfinish());
    _view->finishTag()->setVisible(true);
    // The rate is a sum over all ratings, so the stars get the average: 9 from 2 ratings gives
    // 4.5, where integer division would give 4. No ratings give 0 and avoid dividing by zero.
    _view->stars()->setRateVal(r.rateCount > 0 ? static_cast<double>(r.rate) / r.rateCount : 0, r.rateCount);
    _view->linkLab()->setText(
        openUrl(_svc->trickOpenUrlPrefix ? _svc->trickOpenUrlPrefix() : std::string(), r.id));
    // Options that are no JSON object leave the rules hidden; the rest of the trick shows.
    if (auto codes = TrickListProxy::getExtraRulesOfText(r.options)) {
        // Rows past the end of the list are emptied and codes beyond RULES are not shown. The
        // no-rule label appears just for a valid but empty list.
        for (int i = 0; i < UdTrickPlay::RULES; ++i)
            _view->setRule(i, static_cast<size_t>(i) < codes->size() ? (*codes)[static_cast<size_t>(i)] : "");
        _view->noRuleLab()->setVisible(codes->empty());
    }
}

// The shared end of a failed opening: the wait is taken off before the dialog closes, so it is not
// left on for the next showing.
void TrickPlayDialogMediator::fail() {
    setWait(false);
    if (_svc->showTopTips) _svc->showTopTips(S::toptipsWrongTrickId());
    unShow();
}

void TrickPlayDialogMediator::setIsShowTrue() {
    AbstractDialogMediator::setIsShowTrue();
    // The flag keeps a repeated call from adding the click twice. Without the service it stays
    // false, so setIsShowFalse has nothing to remove.
    if (_nativeClick || !_svc->addNativeClick) return;
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _svc->addNativeClick(COPY_CLICK_KEY, _view->copyBt(), [self] {
        if (auto s = std::static_pointer_cast<TrickPlayDialogMediator>(self.lock())) s->onCopy();
    });
    _nativeClick = true;
}

void TrickPlayDialogMediator::setIsShowFalse() {
    AbstractDialogMediator::setIsShowFalse();
    // The base's set-up closes the dialog before it was ever shown: nothing to take out then.
    if (!_nativeClick) return;
    if (_svc && _svc->removeNativeClick) _svc->removeNativeClick(COPY_CLICK_KEY);
    _nativeClick = false;
}

// The wait set here outlasts this method: it ends when the trick state cannot be read, when
// TRICK_FAIL_GET_BALL_STR arrives, or at a later showRecord or fail.
void TrickPlayDialogMediator::onPlay() {
    if (!_record) return;
    setWait(true);
    // The closure holds its own pointer to the record, so a setData call made while the state is
    // being read does not change which trick is played.
    auto record = _record;
    auto* model = _svc->model ? _svc->model() : nullptr;
    auto start = [this, record] {
        if (_svc->send) _svc->send(F::TRICK_GET_BALL_STR, record);
    };
    if (!model) {
        start();
        return;
    }
    // A finish is judged against the player's trick state: read it before the play starts.
    std::weak_ptr<bool> alive = _alive;
    model->ensureTrickState(
        [alive, start] {
            // start uses this, so it may run only after the life check has passed.
            if (auto a = alive.lock(); a && *a) start();
        },
        [this, alive] {
            auto a = alive.lock();
            if (!a || !*a) return;
            setWait(false);
            if (_svc->showTopTips) _svc->showTopTips(S::serverFailTips());
        });
}

void TrickPlayDialogMediator::onShare() {
    if (_record && _svc->send) _svc->send(F::TRICK_SHARE_INFO, _record);
}

// The link text merely decides whether there is something to copy; what is sent is the record.
void TrickPlayDialogMediator::onCopy() {
    if (!_record || _view->linkLab()->text().empty()) return;
    if (_svc->send) _svc->send(F::COPY_TRICK_URL, _record);
}

// Ends the wait that onPlay began, leaving the dialog open for another try. Other notes go to the
// base, which would miss them without this call.
void TrickPlayDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    if (note.name() == F::TRICK_FAIL_GET_BALL_STR) {
        setWait(false);
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
