/*
 * Fills in the feedback form, checks it and posts it with one remote call. prepareShow resets the
 * form for each showing; the send button or a successful login leads to onSendBtSpClick, which
 * validates, locks further sends through _doSubmit and hands over to submit after a short delay.
 * submit encodes the picture, posts the form, drops the picture and closes the dialog, while the
 * answer arrives later in callbacks. The screenshot has to be set before prepareShow, which puts
 * it into the view.
 */
#include "billiard/view/dialog/FeedbackDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/JpegEncoder.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/utils/ScreenUtils.h"
#include "platform/amf/AmfValue.h"

namespace billiard {

using F = VarevedGameFacade;

std::function<std::string()> FeedbackDialogMediator::serverDomainSource;
std::function<std::string()> FeedbackDialogMediator::perfTextSource;
std::function<void()> FeedbackDialogMediator::clearDebugInfo;

namespace {
// Without a source the domain is empty, so the version line simply carries none.
std::string domain() {
    return FeedbackDialogMediator::serverDomainSource ? FeedbackDialogMediator::serverDomainSource() : "";
}
}  // namespace

std::shared_ptr<FeedbackDialogMediator> FeedbackDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<FeedbackDialogMediator>(NAME);
}

// The order matters: viewInited takes weak_from_this, which stays empty until a shared_ptr owns
// the object, so setUp cannot run from the constructor. The constructor is protected, hence the
// plain new instead of make_shared.
std::shared_ptr<FeedbackDialogMediator> FeedbackDialogMediator::create() {
    std::shared_ptr<FeedbackDialogMediator> m(new FeedbackDialogMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

FeedbackDialogMediator::FeedbackDialogMediator()
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::feedbackTitle()) {
    _view = std::make_shared<UdFeedback>();
    _dialogSpr = _view;
    _addNotes = {F::LOGIN_SUCCESS, F::LOGIN_FAIL, F::LOGIN_CANCEL};
    if (!CC::IS_PC_VER() && !common::ScreenUtils::isPad()) hideBannerAd(true);
}

void FeedbackDialogMediator::viewInited() {
    _view->radio(0)->setLabel(S::fbDialBug());
    _view->radio(1)->setLabel(S::fbDialSuggest());
    _view->radio(2)->setLabel(S::fbDialQuestion());
    _view->typeLab()->setText(S::fbDialType());
    _view->infoLab()->setText(S::fbDialInfo());
    _view->check()->setLabel(S::chkFeedbackIS());
    _view->sendBt()->setLabel(S::btSend());
    _view->exit1Bt()->setLabel(S::btClose());
    _view->input()->maxChars = 160;
    _view->verLab()->setText(CC::clientFullVerStr() + " " + domain());
    // The listeners hold a weak pointer, so the view's buttons do not keep the dialog alive, and
    // an event after its end does nothing.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->sendBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<FeedbackDialogMediator>(self.lock())) s->onSendBtSpClick();
    });
    _view->check()->addEventListener(platform::UIControl::CHANGE, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<FeedbackDialogMediator>(self.lock())) s->onCheckChange();
    });
}

void FeedbackDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    std::string perf = perfTextSource ? perfTextSource() : "";
    _view->verLab()->setText(CC::clientFullVerStr() + " " + domain() + " " + perf);
    showWaitMc(false);
    // A finished send leaves _doSubmit true; without this reset the next showing could not send.
    _doSubmit = false;
    // No type is preselected: -1 is what onSendBtSpClick rejects with a tip.
    _view->group().setSelectedIndex(-1);
    _view->check()->setSelected(CC::IS_PC_VER());
    // Called directly so that the preview's alpha matches the box even if setSelected changed
    // nothing.
    onCheckChange();
    _view->input()->setText("");
    if (_ssData) _view->addScreenShot(_ssData);
}

void FeedbackDialogMediator::onCheckChange() {
    // Unchecking only dims the preview to 0.2; the picture stays in _ssData, and submit decides by
    // the box whether it goes along.
    if (auto* p = _view->previewBox()) p->setAlpha(_view->check()->isSelected() ? 1.f : 0.2f);
    if (clearDebugInfo) clearDebugInfo();
}

void FeedbackDialogMediator::onSendBtSpClick() {
    if (_doSubmit) return;
    if (_view->group().selectedIndex() < 0) {
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::feedbackNotTypeTips()));
        return;
    }
    if (_view->input()->text().empty()) {
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::feedbackNotTxtTips()));
        return;
    }
    _doSubmit = true;
    showWaitMc(true);
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    // Encoding and posting run in a later call, so this handler returns with the wait sign already
    // on.
    common::TimerUtils::delay(100, [self] {
        if (auto s = std::static_pointer_cast<FeedbackDialogMediator>(self.lock())) s->submit();
    });
}

void FeedbackDialogMediator::submit() {
    RemoteValue img;  // null without a picture
    if (_view->check()->isSelected() && _ssData) {
        auto bytes = JpegEncoder::encode(*_ssData, 90);
        if (!bytes.empty()) {
            auto ba = std::make_shared<platform::AmfByteArray>();
            ba->bytes = std::move(bytes);
            img = RemoteValue(ba);
        } else {
            // A failed encoding does not stop the feedback: it goes out with a null picture.
            DebugMediator::error("onSendBtSpClick", "screenshot could not be encoded");
        }
    }
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    Remoting::postFeedback(
        static_cast<int32_t>(_view->group().selectedIndex()), _view->input()->text(), CC::clientFullVerStr(),
        img,
        [self](const RemoteValue&) {
            if (auto s = std::static_pointer_cast<FeedbackDialogMediator>(self.lock()))
                s->_isDatasShowed = true;
        },
        [self](const RemotingFaultValue& fault) {
            auto s = std::static_pointer_cast<FeedbackDialogMediator>(self.lock());
            if (!s) return;
            // Code -2 only releases the send lock, without a log entry; other faults are logged
            // and close the dialog.
            if (fault.isCode(-2)) {
                s->_doSubmit = false;
                return;
            }
            DebugMediator::error("postFeedback Fault", fault.text());
            s->unShowNow();
        });
    // The call already has its own encoded bytes, so the picture can go; a later showing needs a
    // new setData to have one.
    _view->clearScreenShot();
    _ssData.reset();
    unShowNow();
}

void FeedbackDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::LOGIN_SUCCESS) {
        if (!_isDatasShowed) onSendBtSpClick();
        // If the form was incomplete, onSendBtSpClick returned with _doSubmit still false and the
        // dialog closes; a send under way closes it from submit instead.
        if (!_doSubmit) unShowNow();
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL) {
        unShowNow();
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
