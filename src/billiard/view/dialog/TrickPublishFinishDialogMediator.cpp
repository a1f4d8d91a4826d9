/*
 * Shows the entry link of a freshly published trick and offers copy, share, play and return.
 * setData has to come before prepareShow, which builds the link from the record's id; the buttons
 * then send that record on as a notification. Copy can be triggered by the ordinary button event
 * or by a keyed native click, which is registered while the dialog is shown and tracked by
 * _nativeClick.
 */
#include "billiard/view/dialog/TrickPublishFinishDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "common/fui/utils/Gpu2DUtils.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<TrickPublishFinishDialogMediator> TrickPublishFinishDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickPublishFinishDialogMediator>(NAME);
}

std::shared_ptr<TrickPublishFinishDialogMediator> TrickPublishFinishDialogMediator::create(Env env) {
    // The constructor is not public, so make_shared cannot be used. setUp waits until the
    // shared_ptr exists because the handlers need weak_from_this.
    std::shared_ptr<TrickPublishFinishDialogMediator> m(new TrickPublishFinishDialogMediator(std::move(env)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

TrickPublishFinishDialogMediator::TrickPublishFinishDialogMediator(Env env)
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::dialogTitlePublishFinish()), _env(std::move(env)) {
    _view = std::make_shared<UdTrickPublishFinish>();
    _dialogSpr = _view;
}

void TrickPublishFinishDialogMediator::viewInited() {
    _view->setCloseBtVisible(false);
    auto tips = _env.shareTips ? _env.shareTips() : std::nullopt;
    _view->shareTipsTxt()->setText(tips.value_or(""));
    // Called after the text is set, as the fit depends on it; missing tips leave the field empty.
    _view->fitTips();
    _view->entryCaptionTxt()->setText(S::trickEntry());
    _view->copyBt()->setLabel(S::btCopy());
    _view->shareBt()->setLabel(S::btShare());
    _view->playBt()->setLabel(S::btPlay());
    _view->returnBt()->setLabel(S::btReturn());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    // The handlers hold the dialog weakly, since the dialog owns the view whose buttons store
    // them.
    auto on = [self](platform::Button* b, void (TrickPublishFinishDialogMediator::*action)()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, action](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<TrickPublishFinishDialogMediator>(self.lock()))
                ((*s).*action)();
        });
    };
    on(_view->shareBt(), &TrickPublishFinishDialogMediator::onShare);
    on(_view->playBt(), &TrickPublishFinishDialogMediator::onPlay);
    on(_view->returnBt(), &TrickPublishFinishDialogMediator::onReturn);
    _view->copyBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        auto s = std::static_pointer_cast<TrickPublishFinishDialogMediator>(self.lock());
        // The PC edition copies inside the native click only.
        if (s && !(s->_env.isPc && s->_env.isPc())) s->onCopy();
    });
}

void TrickPublishFinishDialogMediator::setData(std::shared_ptr<TrickServerInfoVo> vo) {
    _vo = std::move(vo);
}

void TrickPublishFinishDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // The old link is cleared first, so a missing record or an id of zero or below leaves it empty
    // and onCopy does nothing. Otherwise the id is appended to the prefix: id 42 ends the link in
    // 42.
    _link.clear();
    if (_vo && _vo->id > 0) _link = (_env.openUrl ? _env.openUrl() : std::string()) + std::to_string(_vo->id);
    _view->linkTxt()->setText(_link);
}

// A dropped dialog leaves no copy handler behind on the native stage.
TrickPublishFinishDialogMediator::~TrickPublishFinishDialogMediator() {
    // The flag is true just while the click is registered, so a dialog that was closed normally
    // removes nothing here.
    if (_nativeClick) common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(COPY_CLICK_KEY);
}

void TrickPublishFinishDialogMediator::setIsShowTrue() {
    AbstractDialogMediator::setIsShowTrue();
    // A second call while shown must not register the key again.
    if (_nativeClick) return;
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    common::Gpu2DUtils::addCheckNativeStageMouseClick(
        COPY_CLICK_KEY, _view->copyBt(), [self](const std::vector<std::any>&) {
            if (auto s = std::static_pointer_cast<TrickPublishFinishDialogMediator>(self.lock())) s->onCopy();
        });
    _nativeClick = true;
}

void TrickPublishFinishDialogMediator::setIsShowFalse() {
    AbstractDialogMediator::setIsShowFalse();
    // Closing a dialog that was never shown finds the flag false and leaves the registry alone.
    if (!_nativeClick) return;
    common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(COPY_CLICK_KEY);
    _nativeClick = false;
}

void TrickPublishFinishDialogMediator::onCopy() {
    // The link must exist, yet the record is what is sent, as with share and play.
    if (_link.empty() || !_vo) return;
    send(F::COPY_TRICK_URL, _vo);
}

void TrickPublishFinishDialogMediator::onShare() {
    if (_vo) send(F::TRICK_SHARE_INFO, _vo);
}

void TrickPublishFinishDialogMediator::onPlay() {
    if (_vo) send(F::TRICK_GET_BALL_STR, _vo);
}

void TrickPublishFinishDialogMediator::onReturn() {
    // Closing everything comes first, so that whatever showMyTricks opens stays open.
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    if (_env.showMyTricks) _env.showMyTricks();
}

}  // namespace billiard
