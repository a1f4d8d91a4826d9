/*
 * Publishes the edited trick at a chosen price and matches the server's later answer to it.
 * onPublish builds a sync record, stamps it with a fresh hash, starts PublishAnswerWatch, queues
 * the record and leaves for the lobby. The watch passes sync results to onAnswers and onPostFault,
 * and onAnswers accepts just the record whose hash equals _pendingHash. That hash and _published
 * survive closing the dialog, while _publishedNow and _inGame are set anew by prepareShow. The
 * other buttons lead back to editing, testing, duplicating or deleting.
 */
#include "billiard/view/dialog/TrickPublishDialogMediator.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/utils/FieldText.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// Hears the sync queue's answers for the publication while one waits, whether or not the dialog is
// shown (a dialog is registered only while it is shown).
class PublishAnswerWatch : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "TrickPublishAnswerWatch";
    // The dialog is held weakly, so a waiting watch does not keep it alive.
    explicit PublishAnswerWatch(std::weak_ptr<TrickPublishDialogMediator> dialog)
        : Mediator(NAME), _dialog(std::move(dialog)) {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::SYNC_DATAS_SUCCESS, F::SYNC_DATAS_FAULT};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        // The locked pointer keeps the dialog alive through the call. onAnswers may unregister
        // this watch while it runs, so no member should be used after it returns.
        auto d = _dialog.lock();
        if (!d) return;
        if (note.name() == F::SYNC_DATAS_FAULT) {
            d->onPostFault();
        } else if (const auto* list = note.bodyAs<std::vector<SyncDatasVoPtr>>()) {
            // A success note whose body is no such list gives a null pointer here and is ignored.
            d->onAnswers(*list);
        }
    }

  private:
    std::weak_ptr<TrickPublishDialogMediator> _dialog;
};

// The record's answer as a whole integer; none for anything else.
std::optional<int64_t> answerInteger(const SyncDatasVo& s) {
    if (s.datas.isNumber()) {
        double v = s.datas.toNumber();
        // Whole values below 9.0e15 in size pass, which is under 2^53, so the double holds them
        // exactly and the cast is well defined: 12.0 gives 12, while 12.5 and NaN give none.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15) return static_cast<int64_t>(v);
        return std::nullopt;
    }
    if (!s.datasIsText()) return std::nullopt;
    return common::wholeNumber<int64_t>(s.datasText());
}
}  // namespace

std::shared_ptr<TrickPublishDialogMediator> TrickPublishDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickPublishDialogMediator>(NAME);
}

std::shared_ptr<TrickPublishDialogMediator> TrickPublishDialogMediator::create(Env env) {
    // The count is checked before anything is built or kept, because viewInited indexes the prices
    // without a test of its own. A missing prices function counts as zero prices and throws too.
    const size_t prices = env.prices ? env.prices().size() : 0;
    if (prices < UdTrickPublish::PRICE_COUNT)
        throw std::runtime_error("the trick room information holds " + std::to_string(prices) +
                                 " solution prices, the publish dialog needs 4");
    std::shared_ptr<TrickPublishDialogMediator> m(new TrickPublishDialogMediator(std::move(env)));
    // The dialog must already be owned by a shared_ptr when setUp runs, since its handlers are
    // built on weak_from_this.
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

TrickPublishDialogMediator::TrickPublishDialogMediator(Env env)
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::dialogTitlePublishTrick()), _env(std::move(env)) {
    _view = std::make_shared<UdTrickPublish>();
    _dialogSpr = _view;
    hideBannerAd(true);
}

void TrickPublishDialogMediator::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        DebugMediator::error(line);
}

void TrickPublishDialogMediator::topTips(const std::string& text) const {
    send(F::SHOW_TOP_TIPS, TopTipsVo(text));
}

void TrickPublishDialogMediator::viewInited() {
    _view->setCloseBtVisible(false);
    _view->titleCaptionTxt()->setText(S::trickTitle());
    _view->priceCaptionTxt()->setText(S::trickPriceInfo());
    const std::vector<int32_t> prices = _env.prices ? _env.prices() : std::vector<int32_t>{};
    // The index is in range because create refused to build the dialog with fewer prices.
    for (int i = 0; i < UdTrickPublish::PRICE_COUNT; ++i)
        _view->priceRadio(i)->setLabel("      " + std::to_string(prices[static_cast<size_t>(i)]));
    // A missing rules text leaves an empty line, and the award, if there is one, follows on its
    // own line. fitRules comes after setText because it has to work on the final text.
    std::string rules = (_env.prePublishTips ? _env.prePublishTips() : std::nullopt).value_or("") + "\n";
    if (auto award = _env.prePublishAwardTips ? _env.prePublishAwardTips() : std::nullopt)
        rules += *award + "\n";
    _view->rulesTxt()->setText(rules);
    _view->fitRules();
    _view->publishBt()->setLabel(S::btPublish());
    _view->duplBt()->setLabel(S::btDupl());
    _view->delBt()->setLabel(S::btDel());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    // One helper wires each button to a member function. It captures the dialog weakly, so a
    // button does not keep alive the dialog that owns it.
    auto on = [self](platform::Button* b, void (TrickPublishDialogMediator::*action)()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, action](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<TrickPublishDialogMediator>(self.lock())) ((*s).*action)();
        });
    };
    on(_view->publishBt(), &TrickPublishDialogMediator::onPublish);
    on(_view->reeditBt(), &TrickPublishDialogMediator::onReedit);
    on(_view->replayBt(), &TrickPublishDialogMediator::onReplay);
    on(_view->duplBt(), &TrickPublishDialogMediator::onDupl);
    on(_view->delBt(), &TrickPublishDialogMediator::onDel);
}

void TrickPublishDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    auto trick = _env.editedTrick ? _env.editedTrick() : nullptr;
    _view->titleTxt()->setText(trick ? trick->trickTitle : std::string());
    // Index 0 becomes reviewType 1 in onPublish, so each showing starts on the first price.
    _view->priceGroup().setSelectedIndex(0);
    // This allows a new publication in this showing. _pendingHash is left alone, so an answer
    // still due for an earlier one is matched as before.
    _publishedNow = false;
    // With no edited trick this is false and the dialog takes its ordinary form. For an in-game
    // trick the same two buttons get other labels, and onReedit and onReplay branch on this flag
    // to match them.
    _inGame = trick && trick->state == TRICK_STATE_IN_GAME_EDIT;
    _view->reeditBt()->setLabel(_inGame ? S::btReWatch() : S::btReedit());
    _view->replayBt()->setLabel(_inGame ? S::btReturn() : S::btReplay());
    _view->duplBt()->setVisible(_inGame);
    if (_inGame) topTips(S::topTipsDuplInGameTrick());
}

// Any registered watch is removed first, so switching on twice leaves one watch and switching off
// when none is registered does nothing.
void TrickPublishDialogMediator::watchAnswers(bool on) {
    auto& f = VarevedGameFacade::getInstance();
    if (f.hasMediator(PublishAnswerWatch::NAME)) f.removeMediator(PublishAnswerWatch::NAME);
    if (on)
        f.registerMediator(std::make_shared<PublishAnswerWatch>(
            std::static_pointer_cast<TrickPublishDialogMediator>(shared_from_this())));
}

void TrickPublishDialogMediator::onPublish() {
    // One publication per showing: a second tap while it waits would make a second trick.
    if (_publishedNow) return;
    auto trick = _env.editedTrick ? _env.editedTrick() : nullptr;
    if (!trick) {
        logError("TrickPublishDialogMediator: no trick is being edited");
        unShow();
        return;
    }
    // Radio indexes count from 0 and review types from 1, so the third price gives 3.
    const int32_t reviewType = _view->priceGroup().selectedIndex() + 1;
    auto record = std::make_shared<SyncDatasVo>();
    trick->reviewType = reviewType;
    // For an in-game trick the id and price are enough: trick 42 at the second price is sent as
    // "42,2". Any other trick is sent in full, with its layout and the shots of the last test run.
    if (_inGame) {
        record->dataType = SYNC_TYPE_TRICK_PUBLISH_IN_GAME;
        record->datas = RemoteValue(std::to_string(trick->id) + "," + std::to_string(reviewType));
    } else {
        TrickServerDetailVo detail;
        detail.id = trick->id;
        detail.trickType = trick->trickType;
        detail.trickTitle = trick->trickTitle;
        detail.shotLimit = trick->shotLimit;
        detail.reviewType = reviewType;
        detail.options = trick->options;
        detail.ballsStr = _env.ballsStr ? _env.ballsStr(*trick) : std::string();
        detail.shotsStr = _env.testShotsStr ? _env.testShotsStr() : std::string();
        record->dataType = SYNC_TYPE_TRICK_PUBLISH;
        record->datas = RegServerClass::write(detail);
    }
    const int64_t ms = _env.msClock ? _env.msClock() : platform::MainLoop::instance().nowMs();
    // The new hash is made from the old one and the clock, so publishing the same trick again
    // gives a different hash, and an answer to an older post is not taken for this one. It is
    // stored on the trick as well as on the record, and the next publication builds on it.
    trick->hash = Md5::hex(trick->hash + std::to_string(ms));
    record->setHash(trick->hash);
    _pendingHash = trick->hash;
    _pendingType = record->dataType;
    _published = trick;
    _publishedNow = true;
    // The pending hash, the trick and the watch are all in place before the record is queued, so
    // an answer is matched however soon it comes.
    watchAnswers(true);
    if (_env.addSyncDatas) _env.addSyncDatas({record});
    if (_env.clearPrePublish) _env.clearPrePublish();
    send(F::CHANGE_SCENE, std::string("LOBBY"));
}

// Returns true once the awaited answer is used up, whether it accepted or refused the trick, and
// false if nothing is awaited or the list does not hold it.
bool TrickPublishDialogMediator::onAnswers(const std::vector<SyncDatasVoPtr>& answers) {
    if (_pendingHash.empty()) return false;
    const SyncDatasVo* answer = nullptr;
    for (const auto& s : answers) {
        // Type and hash must both fit; null entries are skipped.
        if (s && (s->dataType == SYNC_TYPE_TRICK_PUBLISH || s->dataType == SYNC_TYPE_TRICK_PUBLISH_IN_GAME) &&
            s->hash() == _pendingHash) {
            answer = s.get();
            break;
        }
    }
    // An answer to some earlier post: keep waiting for our own.
    if (!answer) return false;
    const auto value = answerInteger(*answer);
    if (!value)
        logError("TrickPublishDialogMediator: the answer to the publication is not an integer: " +
                 answer->datasText());
    auto trick = _published;
    bool accepted = false;
    // The two kinds answer differently. In-game, exactly 1 means accepted and the trick keeps its
    // id. Otherwise the answer is the new id: 1234 is stored on the trick, while 0, negative
    // values and those above INT32_MAX are refusals.
    if (answer->dataType == SYNC_TYPE_TRICK_PUBLISH_IN_GAME) {
        accepted = trick && trick->id > 0 && value && *value == 1;
    } else if (value && *value > 0 && *value <= INT32_MAX) {
        accepted = true;
        if (trick) trick->id = static_cast<int32_t>(*value);
    }
    // The wait ends before any dialog work, so the same answer delivered again finds an empty hash
    // and is ignored. The local pointer keeps the trick usable after the reset.
    _pendingHash.clear();
    _published.reset();
    watchAnswers(false);
    // For a closed dialog the id is already stored on the trick, so just the notices and the
    // finish dialog are left out.
    if (!isShow()) return true;
    if (accepted && trick) {
        topTips(S::topTipsTrickPublishSuccess());
        // The finish dialog gets a fresh record filled from the trick and the own player; fields
        // not set here keep their defaults.
        auto vo = std::make_shared<TrickServerInfoVo>();
        vo->id = trick->id;
        vo->trickType = trick->trickType;
        vo->trickTitle = trick->trickTitle;
        vo->shotLimit = trick->shotLimit;
        vo->options = trick->options;
        vo->reviewType = trick->reviewType;
        if (_env.self) std::tie(vo->userId, vo->username) = _env.self();
        // This dialog closes before the finish dialog is asked for.
        unShow();
        if (_env.showFinish) _env.showFinish(vo);
    } else {
        topTips(S::serverFailTips());
        unShow();
    }
    return true;
}

void TrickPublishDialogMediator::onPostFault() {
    // The record stays queued and goes with a later post; its answer is still watched for.
    if (!isShow()) return;
    topTips(S::topTipsTrickPublishNeedInternet());
    unShow();
}

// Without a running test the button simply closes the dialog. In a test, an in-game trick starts
// the test again with the flag still on, and any other trick goes back to editing.
void TrickPublishDialogMediator::onReedit() {
    const bool testing = _env.inTesting && _env.inTesting();
    if (testing) {
        if (_inGame) {
            send(F::TRICK_START_TEST);
        } else {
            // The flag is cleared before the note is sent, so whoever reads it while handling the
            // note sees that testing has ended.
            if (_env.setInTesting) _env.setInTesting(false);
            send(F::TRICK_START_REEDIT);
        }
    }
    unShow();
}

void TrickPublishDialogMediator::onReplay() {
    if (_inGame) {
        // The closing note goes out first, so it does not take down what showMyTricks opens. It
        // covers this dialog too, hence no unShow on this path.
        send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        if (_env.showMyTricks) _env.showMyTricks();
        return;
    }
    if (_env.inTesting && _env.inTesting()) send(F::TRICK_START_EDIT_TEST);
    unShow();
}

void TrickPublishDialogMediator::onDupl() {
    send(F::DUPL_IN_GAME_TRICK);
}

void TrickPublishDialogMediator::onDel() {
    auto trick = _env.editedTrick ? _env.editedTrick() : nullptr;
    // The id is -1 when no trick is being edited. The dialog is not closed here.
    send(F::TRICK_START_DEL_MY_BY_ID, static_cast<int>(trick ? trick->id : -1));
}

}  // namespace billiard
