/*
 * Asks for the awards waiting for the player, shows them in three parts and collects them in one
 * request. prepareShow resets the flags and the view, show starts the check, and the answer sets
 * _daily, _invite and _trick, which decide whether the collect button appears and what collect
 * asks for. A copy of those flags travels with the collect request, so its answer is matched to
 * what was asked. Callbacks and button listeners hold weak references, so an answer that comes
 * after the dialog is gone is dropped. Log-in notes end the wait, and a successful log-in repeats
 * a check that has had no answer yet.
 */
#include "billiard/view/dialog/AwardDialogMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/utils/StringUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// Takes an optional minus sign and digits, nothing else: "+5", " 5" and "" give none. The limit of
// ten characters, sign included, keeps std::stoll from throwing on long input; the range test then
// refuses ten-digit values such as 3000000000.
std::optional<int32_t> readInt(const std::string& s) {
    if (s.empty() || s.size() > 10) return std::nullopt;
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" passes the length test but holds no digit, and std::stoll would throw on it.
    if (i == s.size()) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    const long long v = std::stoll(s);
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

// A fault of another kind than Code becomes 0, so the dialog's handlers only have to tell -2 from
// the rest.
int32_t faultCode(const RemotingFaultValue& f) {
    return f.kind == RemotingFaultValue::Kind::Code ? f.code : 0;
}

}  // namespace

// Binds the services to the running game. wrap turns a typed answer and fault into the two
// callbacks that Remoting takes, so both requests decode and log in the same way. The proxies are
// looked up at each call and not captured, so one that is missing at that moment gives a neutral
// result: no tips, 0 diamonds, no trick rooms.
std::shared_ptr<AwardDialogMediator::Services> AwardDialogMediator::gameServices() {
    auto s = std::make_shared<Services>();
    auto wrap = [](Services::Answer answer, Services::Fault fault) {
        return std::make_pair(
            [answer](const RemoteValue& v) {
                auto vo = RegServerClass::read<AwardVo>(v);
                // A none value is an accepted empty answer and is not logged. An unreadable one is
                // logged, but it too goes on as a null record, because the handlers must still run
                // to end the wait.
                if (!vo && !v.isNone())
                    DebugMediator::error("AwardDialogMediator: the answer is not an award record");
                answer(vo);
            },
            [fault](const RemotingFaultValue& f) {
                // -2 is an expected step and stays out of the error log; it is still passed on,
                // since the handlers keep the wait sign up for it.
                if (!f.isCode(-2)) DebugMediator::error("AwardDialogMediator fault", f.text());
                fault(faultCode(f));
            });
    };
    s->checkAwards = [wrap](bool daily, Services::Answer answer, Services::Fault fault) {
        auto [r, f] = wrap(std::move(answer), std::move(fault));
        Remoting::checkAwards(daily, r, f);
    };
    s->getAwards = [wrap](bool daily, bool invite, bool trick, Services::Answer answer,
                          Services::Fault fault) {
        auto [r, f] = wrap(std::move(answer), std::move(fault));
        Remoting::getAwards(daily, invite, trick, r, f);
    };
    s->setSelf = [](UserInfoVoPtr u) {
        if (auto* p = PlayerProxy::proxy()) p->setSelf(std::move(u));
    };
    s->showLoginTips = [] {
        auto* p = PlayerProxy::proxy();
        return SC::supportLogin() && p && p->isGusetUser();
    };
    s->invitePersonDiamonds = [] {
        auto* c = ConfigProxy::proxy();
        return c ? c->invitePersonAwardDiamonds() : 0;
    };
    s->trickRoomsSupported = [] {
        auto* r = RoomsConfigProxy::proxy();
        return r && r->isSupportTrickshotRoom();
    };
    s->showMyTricks = [] { DialogUtils::showMyTrichshotDialog(); };
    return s;
}

std::shared_ptr<AwardDialogMediator> AwardDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<AwardDialogMediator>(NAME);
}

// setUp is called here and not in the constructor, because weak_from_this, which viewInited relies
// on, is empty until a shared_ptr owns the object. The mediator is registered under NAME before it
// is set up.
std::shared_ptr<AwardDialogMediator> AwardDialogMediator::create(std::shared_ptr<Services> services) {
    std::shared_ptr<AwardDialogMediator> m(
        new AwardDialogMediator(services ? std::move(services) : gameServices()));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

AwardDialogMediator::AwardDialogMediator(std::shared_ptr<Services> services)
    : AbstractDialogMediator(NAME, "DialogAward", S::dailyAwardTitle()),
      _view(std::make_shared<UdAward>()),
      _svc(std::move(services)) {
    _dialogSpr = _view;
    // A check or collect fault of -2 leaves the wait sign on; these notes are what ends it, in
    // handleNotification.
    _addNotes = {F::LOGIN_SUCCESS, F::LOGIN_FAIL, F::LOGIN_CANCEL};
    hideBannerAd(true);
}

// Sets the fixed texts, builds the countdown on the time field and wires the buttons. prepareShow
// uses _countdown without a null test, so this has to run before the dialog is first prepared.
void AwardDialogMediator::viewInited() {
    _view->dailyTitle()->setText(S::dailyAwardCollect());
    _view->dailyAwardLab()->setText(S::awardAwards());
    _view->nextLab()->setText(S::dailyAwardNextTxt());
    _view->loginTips()->setText(S::loginAwardTips());
    _view->inviteTitle()->setText(S::txtInviteAward());
    _view->personLab()->setText(S::inviteSuccessPerson());
    _view->diamondLab()->setText(S::inviteSuccessCoin());
    _view->trickTitle()->setText(S::txtTrickshotAward());
    _view->trickTips()->setText(S::trickFinishTips0());
    _view->collectBt()->setLabel(S::btCollectAward());
    _view->inviteBt()->setLabel(S::btInvite());
    _view->myTrickBt()->setLabel(S::dialogTitleMyTrick());
    _countdown = std::make_unique<TimeCountDown>(_view->timeTxt(), 0, "04:00:00", 2);
    // The listeners are held by the view, which this mediator owns. A strong reference in them
    // would close a cycle and keep both alive for good.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto me = [self] { return std::static_pointer_cast<AwardDialogMediator>(self.lock()); };
    _view->collectBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->collect();
    });
    _view->inviteBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->invite();
    });
    _view->myTrickBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        auto s = me();
        if (s && s->_svc->showMyTricks) s->_svc->showMyTricks();
    });
}

bool AwardDialogMediator::waiting() const {
    return _waitComp && _waitComp->visible();
}

// Returns the dialog to its nothing-known state: flags off, values zero, collect button hidden and
// wait sign on until the check is answered. Clearing _shown as well lets a log-in during this
// opening ask again.
void AwardDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    _daily = _invite = _trick = _shown = false;
    _view->dailyCoin()->setVal(0);
    // A countdown still running from an earlier opening keeps writing its time.
    if (!_countdown->running()) _view->timeTxt()->setText("04:00:00");
    _view->loginTips()->setVisible(_svc->showLoginTips && _svc->showLoginTips());
    _view->countTxt()->setText("0");
    _view->inviteDiamond()->setVal(0);
    setTrickValues({});
    // The configured amount per person fills the text until the check's answer brings its own
    // awardDiamonds.
    const int32_t per = _svc->invitePersonDiamonds ? _svc->invitePersonDiamonds() : 0;
    _view->inviteInfo()->setText(
        common::StringUtils::replaceAll(S::inviteAward(), "{val}", std::to_string(per)));
    _view->collectBt()->setVisible(false);
    _view->myTrickBt()->setVisible(_svc->trickRoomsSupported && _svc->trickRoomsSupported());
    showWaitMc(true);
}

void AwardDialogMediator::show() {
    AbstractDialogMediator::show();
    check();
}

void AwardDialogMediator::check() {
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    if (!_svc->checkAwards) return;
    _svc->checkAwards(
        true,
        [self](std::shared_ptr<AwardVo> vo) {
            if (auto s = std::static_pointer_cast<AwardDialogMediator>(self.lock())) s->onCheckAnswer(vo);
        },
        [self](int32_t code) {
            if (auto s = std::static_pointer_cast<AwardDialogMediator>(self.lock())) s->onCheckFault(code);
        });
}

// Stopping first lets the one countdown object take a new time whether or not it is still running
// from an earlier answer.
void AwardDialogMediator::startCountdown(int32_t seconds) {
    _countdown->stop();
    _countdown->setLeftTime(seconds);
    _countdown->start();
}

// The view's five fields follow the order of types, not the type numbers: field 2 shows sums[4],
// as type 3 has no field and sums[0] is unused. Passing {} clears all five.
void AwardDialogMediator::setTrickValues(const std::array<int32_t, 7>& sums) {
    const int types[5] = {1, 2, 4, 5, 6};
    for (int i = 0; i < 5; ++i) _view->trickVal(i)->setVal(sums[static_cast<size_t>(types[i])]);
}

// Splits the text at ';', then each entry at its first ',', and adds up the counts by type:
// "1,5;4,2;1,3" gives sums[1] = 8 and sums[4] = 2. Empty text gives all zeros, which is not the
// same as none. One entry without a comma, with a non-number or with a negative count voids the
// whole text, so no partial sums are shown.
std::optional<std::array<int32_t, 7>> AwardDialogMediator::parseTrickAwards(const std::string& text) {
    std::array<int32_t, 7> sums{};
    if (text.empty()) return sums;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        // Empty entries are skipped. After "1,5;" start equals text.size(), so one more round runs
        // with an empty entry and leaves the loop here.
        if (entry.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const size_t comma = entry.find(',');
        if (comma == std::string::npos) return std::nullopt;
        auto type = readInt(entry.substr(0, comma));
        auto count = readInt(entry.substr(comma + 1));
        if (!type || !count || *count < 0) return std::nullopt;
        // An entry of a type outside 1 to 6 is passed over without voiding the others; the test
        // also keeps the index inside the array.
        if (*type >= 1 && *type <= 6)
            sums[static_cast<size_t>(*type)] = sums[static_cast<size_t>(*type)] + *count;
        if (end == text.size()) break;
    }
    return sums;
}

// Fills the view from the check's answer and raises a flag for each part that can be collected. A
// null record still counts as an answer: it ends the wait, leaves the zeros from prepareShow and,
// through _shown, stops a later log-in from asking again.
void AwardDialogMediator::onCheckAnswer(const std::shared_ptr<AwardVo>& vo) {
    _shown = true;
    showWaitMc(false);
    if (!vo) return;
    if (auto d = vo->dailyAwardVo) {
        // The interval is held between 0 and MAX_BETWEEN_SEC (604800 seconds), and the local clock
        // is stamped in, before the note goes out, so its receivers get the adjusted record.
        d->betweenTime = std::clamp(d->betweenTime, 0, MAX_BETWEEN_SEC);
        d->getThisTime = static_cast<double>(platform::MainLoop::instance().nowMs());
        send(F::UPDATE_DAILY_AWARD_CHECK, d);
        _view->dailyCoin()->setVal(d->awardCoin);
        d->setLastTime(d->getThisTime);
        // Read only after setLastTime has been given the moment of this answer. Zero or less means
        // the award is due now; more is the number of seconds the countdown starts from.
        const int32_t left = d->lastTime;
        if (left <= 0) {
            _daily = true;
            _countdown->stop();
            _view->timeTxt()->setText(S::dailyAwardNowTxt());
        } else {
            startCountdown(left);
        }
    }
    if (auto i = vo->inviteAwardVo) {
        _view->inviteInfo()->setText(
            common::StringUtils::replaceAll(S::inviteAward(), "{val}", std::to_string(i->awardDiamonds)));
        // The diamonds shown are the whole sum: awardCount 3 with awardDiamonds 20 shows 60. With
        // a count of 0 the prepared zeros stay and collect will not ask for this part.
        if (i->awardCount > 0) {
            _invite = true;
            _view->countTxt()->setText(std::to_string(i->awardCount));
            _view->inviteDiamond()->setVal(i->awardCount * i->awardDiamonds);
        }
    }
    if (!vo->trickAwardStr.empty()) {
        auto sums = parseTrickAwards(vo->trickAwardStr);
        if (!sums) {
            // _trick stays off here, so an unreadable text does not block the daily and invite
            // parts.
            DebugMediator::error("AwardDialogMediator: unreadable trick award text", vo->trickAwardStr);
        } else {
            _trick = true;
            setTrickValues(*sums);
        }
    }
    _view->collectBt()->setVisible(_daily || _invite || _trick);
}

void AwardDialogMediator::onCheckFault(int32_t code) {
    // -2: the log-in is repeated; its LOGIN_SUCCESS asks again.
    if (code != -2) showWaitMc(false);
}

// Requests all parts flagged as available at once.
void AwardDialogMediator::collect() {
    showWaitMc(true);
    if (!_svc->getAwards) return;
    // Copied because prepareShow or a new check may change the members before the answer arrives,
    // and the answer has to clear the parts this request asked for.
    const bool daily = _daily, invite = _invite, trick = _trick;
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _svc->getAwards(
        daily, invite, trick,
        [self, daily, invite, trick](std::shared_ptr<AwardVo> vo) {
            if (auto s = std::static_pointer_cast<AwardDialogMediator>(self.lock()))
                s->onCollectAnswer(daily, invite, trick, vo);
        },
        [self](int32_t code) {
            if (auto s = std::static_pointer_cast<AwardDialogMediator>(self.lock())) s->onCollectFault(code);
        });
}

// Adds the collected parts up by item type and lists those above zero in the order of items.
// Invite diamonds join type 1 and daily coins type 2, on top of trick sums of the same type: trick
// text "1,5" with an invite award of 2 times 10 gives 25 for type 1. A part that was not asked for
// is left out even if the record carries it, and an unreadable trick text adds nothing.
std::string AwardDialogMediator::collectNotice(bool daily, bool invite, bool trick, const AwardVo& vo) {
    std::array<int64_t, 7> totals{};
    if (trick && !vo.trickAwardStr.empty()) {
        if (auto sums = parseTrickAwards(vo.trickAwardStr))
            for (size_t t = 0; t < sums->size(); ++t) totals[t] += (*sums)[t];
    }
    if (daily && vo.dailyAwardVo) totals[2] += std::max(0, vo.dailyAwardVo->awardCoin);
    // Widened to 64 bits before the multiplication, since the product of two large int32 values
    // can overflow. Negative numbers count as 0, and the total is cut to INT32_MAX only when it is
    // written out.
    if (invite && vo.inviteAwardVo)
        totals[1] += static_cast<int64_t>(std::max(0, vo.inviteAwardVo->awardCount)) *
                     std::max(0, vo.inviteAwardVo->awardDiamonds);
    const std::pair<int, std::string> items[] = {{1, S::shopDiamond()},
                                                 {2, S::shopGCoin()},
                                                 {4, S::shopGAimTool()},
                                                 {5, S::shopSAimTool()},
                                                 {6, S::shopBAimTool()}};
    std::string text;
    for (const auto& [type, name] : items) {
        const int64_t v = std::min<int64_t>(totals[static_cast<size_t>(type)], INT32_MAX);
        if (v > 0) text += std::to_string(v) + " " + name + "  ";
    }
    return text.empty() ? text : S::toptipsGotAwards() + text;
}

// A part is cleared only if it was asked for and the record carries it. A null record ends the
// wait and leaves flags, values and button as they were.
void AwardDialogMediator::onCollectAnswer(bool daily, bool invite, bool trick,
                                          const std::shared_ptr<AwardVo>& vo) {
    showWaitMc(false);
    if (!vo) return;
    if (daily && vo->dailyAwardVo) {
        auto d = vo->dailyAwardVo;
        d->betweenTime = std::clamp(d->betweenTime, 0, MAX_BETWEEN_SEC);
        d->getThisTime = static_cast<double>(platform::MainLoop::instance().nowMs());
        _daily = false;
        // The award has just been taken, so the countdown starts from the full interval and not
        // from lastTime as after a check.
        startCountdown(d->betweenTime);
        send(F::UPDATE_DAILY_AWARD_CHECK, d);
    }
    if (invite && vo->inviteAwardVo) {
        _invite = false;
        _view->countTxt()->setText("0");
        _view->inviteDiamond()->setVal(0);
    }
    if (trick && !vo->trickAwardStr.empty()) {
        _trick = false;
        setTrickValues({});
    }
    if (vo->userinfoVo && _svc->setSelf) _svc->setSelf(vo->userinfoVo);
    _view->collectBt()->setVisible(false);
    const std::string notice = collectNotice(daily, invite, trick, *vo);
    if (!notice.empty()) send(F::SHOW_TOP_TIPS, TopTipsVo(notice));
}

// On -2 the wait sign stays until a log-in note ends it. Other faults end it at once with a tip.
// The flags are kept in both cases, so the same parts can be collected again.
void AwardDialogMediator::onCollectFault(int32_t code) {
    if (code == -2) return;
    showWaitMc(false);
    send(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsChkAwdNeedInternet()));
}

void AwardDialogMediator::invite() {
    send(F::START_INVITE_FRIEND);
}

void AwardDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::LOGIN_SUCCESS) {
        // Before the check has been answered, the log-in repeats it. Afterwards the log-in only
        // takes down the wait sign, such as one left by a collect fault of -2.
        if (!_shown) check();
        showWaitMc(false);
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL) {
        showWaitMc(false);
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
