/*
 * Fills one reusable message dialog and turns its buttons into the caller's notifications. setData
 * comes first and stores the text, the notes and the flags; show then writes the text and starts a
 * countdown if the time is above zero. Once OK is pressed, _okPressed makes both the OK and the
 * exit paths do nothing until the next setData. Showing, hiding and destroying the dialog all go
 * through stopTimer, so a countdown does not outlive the opening it belongs to.
 */
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "common/utils/StringUtils.h"

namespace billiard {

std::shared_ptr<SystemInfoDialogMedaitor> SystemInfoDialogMedaitor::mediator() {
    return VarevedGameFacade::getInstance().kept<SystemInfoDialogMedaitor>(NAME);
}

std::shared_ptr<SystemInfoDialogMedaitor> SystemInfoDialogMedaitor::create() {
    std::shared_ptr<SystemInfoDialogMedaitor> m(new SystemInfoDialogMedaitor());
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

SystemInfoDialogMedaitor::SystemInfoDialogMedaitor()
    : AbstractDialogMediator(NAME, "DialogSystemInfo", S::dialogInfoTitle()) {
    _view = std::make_shared<UdSystemInfo>();
    _dialogSpr = _view;
}

void SystemInfoDialogMedaitor::viewInited() {
    // A weak pointer, so that the listener on a view this dialog owns does not keep the dialog
    // alive.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->okBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<SystemInfoDialogMedaitor>(self.lock())) s->onOkClick();
    });
}

void SystemInfoDialogMedaitor::setData(const std::string& infoStr, bool canClose, bool includeOkBt,
                                       const std::optional<std::string>& titleStr, bool showWait,
                                       const std::optional<std::string>& exitBtStr,
                                       const std::optional<std::string>& okBtStr,
                                       std::optional<NoteVo> noteVo, bool okBtClose, bool exitBtOnlyClose,
                                       int overTime) {
    // Only an absent label falls back to the default text. An empty string counts as given and
    // leaves the label blank.
    std::string exitLabel = exitBtStr ? *exitBtStr : S::btClose();
    std::string okLabel = okBtStr ? *okBtStr : S::btOk();
    std::string title = titleStr ? *titleStr : S::dialogInfoTitle();
    _overTime = overTime;
    _exitBtOnlyClose = exitBtOnlyClose;
    setTitleStr(title);
    showWaitMc(showWait);
    _view->exit0Bt()->setLabel(exitLabel);
    _view->exit1Bt()->setLabel(exitLabel);
    // Both exit buttons have the same label by now. A third label in the note overrides it on
    // exit0Bt alone.
    bool third = noteVo && !noteVo->note3BtTxt.empty();
    if (third) _view->exit0Bt()->setLabel(noteVo->note3BtTxt);
    _view->okBt()->setLabel(okLabel);
    // The note is moved only after its last read above; from here on the member is the one to use.
    _noteVo = std::move(noteVo);
    _infoStr = infoStr;
    _view->exitBt()->setVisible(canClose);
    _view->okBt()->setVisible(includeOkBt);
    _view->exit1Bt()->setVisible(canClose);
    // The third button needs all three conditions. A dialog that can close and has a third label,
    // but no OK button, still hides it.
    _view->exit0Bt()->setVisible(canClose && includeOkBt && third);
    _view->buttonRow()->invalidate();
    _okPressed = false;
    _okBtClose = okBtClose;
}

const std::string& SystemInfoDialogMedaitor::shownText() const {
    return _view->infoLab()->text();
}

void SystemInfoDialogMedaitor::showText() {
    // A negative time, the default, leaves "{val}" in the text untouched. At zero the placeholder
    // is still filled, so the last tick shows a time of zero.
    if (_overTime >= 0 && _infoStr.find("{val}") != std::string::npos) {
        _view->infoLab()->setText(common::StringUtils::replaceAll(
            _infoStr, "{val}", common::StringUtils::formatTime(std::max(0, _overTime), 2)));
    } else {
        _view->infoLab()->setText(_infoStr);
    }
}

bool SystemInfoDialogMedaitor::timerRunning() const {
    return _timer && common::TimerUtils::isLive(*_timer);
}

// A dropped dialog's countdown stops with it.
SystemInfoDialogMedaitor::~SystemInfoDialogMedaitor() {
    stopTimer();
}

// Also called when no timer exists, as on the first show. Resetting the handle makes timerRunning
// report false at once.
void SystemInfoDialogMedaitor::stopTimer() {
    common::TimerUtils::releaseTimer(_timer);
    _timer.reset();
}

void SystemInfoDialogMedaitor::show() {
    // A countdown left from an earlier opening never runs beside the new one.
    stopTimer();
    if (_overTime > 0) {
        std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
        // Each tick takes one off _overTime and redraws the text. From 3 it goes to 2, 1 and 0,
        // and at 0 the timer is stopped before the final text is written. The locked pointer keeps
        // the dialog alive through the tick.
        _timer = common::TimerUtils::getTimerByCount(1000, 0, [self](const std::vector<std::any>&) {
            auto s = std::static_pointer_cast<SystemInfoDialogMedaitor>(self.lock());
            if (!s) return;
            --s->_overTime;
            if (s->_overTime <= 0) s->stopTimer();
            s->showText();
        });
        // Writes the starting value now, as the first tick only comes after a full interval.
        showText();
    } else {
        _view->infoLab()->setText(_infoStr);
    }
    AbstractDialogMediator::show();
}

void SystemInfoDialogMedaitor::setIsShowFalse() {
    // Every way of closing (also "close all", which skips unShowNow) stops the countdown.
    stopTimer();
    AbstractDialogMediator::setIsShowFalse();
}

// Turns the spinner on and sends the first note if it has a name. Unless _okBtClose is set, the
// dialog then stays open with the spinner running, and its buttons do nothing until setData is
// called again.
void SystemInfoDialogMedaitor::onOkClick() {
    if (_okPressed) return;
    showWaitMc(true);
    if (_noteVo && !_noteVo->note1Str.empty()) send(_noteVo->note1Str, _noteVo->note1Obj);
    _okPressed = true;
    if (_okBtClose) unShowNow();
}

void SystemInfoDialogMedaitor::unShowOnExitBtClick(const std::string& name) {
    if (_okPressed) return;
    if (_noteVo) {
        // At most one note goes out. exit0Bt sends the third note, or falls through to the second
        // one's test if the third has no name. The second is held back for exitBt when
        // _exitBtOnlyClose is set, and for every name but exit1Bt when note2OnlyByExitBt is set,
        // so the Android back key then just closes.
        if (name == "exit0Bt" && !_noteVo->note3Str.empty()) {
            send(_noteVo->note3Str, _noteVo->note3Obj);
        } else if (!_noteVo->note2Str.empty() && !(name == "exitBt" && _exitBtOnlyClose) &&
                   (!_noteVo->note2OnlyByExitBt || name == "exit1Bt")) {
            send(_noteVo->note2Str, _noteVo->note2Obj);
        }
    }
    unShow();
}

}  // namespace billiard
