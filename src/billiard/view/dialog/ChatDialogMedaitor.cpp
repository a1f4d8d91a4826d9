/*
 * Sends one of a fixed set of phrases by its number and closes. viewInited labels the rows and
 * gives each a touch listener, onRowTouch lets only a finished tap through, and choose checks the
 * number, sends it and closes the dialog. Rows count from 0 but phrases from 1, so row 0 shows the
 * text named chatTxt1 and sends 1.
 */
#include "billiard/view/dialog/ChatDialogMedaitor.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

// The connection is looked up at each send and not captured, so the sender can be built before a
// match connection exists.
ChatDialogMedaitor::SendChat ChatDialogMedaitor::gameSender() {
    return [](int chatIdx) {
        if (auto* socket = SocketProxy::proxy()) {
            socket->sendChat1(chatIdx);
        } else {
            DebugMediator::error("ChatDialogMedaitor: no match connection, the phrase is not sent");
        }
    };
}

std::shared_ptr<ChatDialogMedaitor> ChatDialogMedaitor::mediator() {
    return VarevedGameFacade::getInstance().kept<ChatDialogMedaitor>(NAME);
}

std::shared_ptr<ChatDialogMedaitor> ChatDialogMedaitor::create(SendChat send) {
    std::shared_ptr<ChatDialogMedaitor> m(new ChatDialogMedaitor(send ? std::move(send) : gameSender()));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

ChatDialogMedaitor::ChatDialogMedaitor(SendChat send)
    : AbstractDialogMediator(NAME, "UdChatDialog", S::dialogTitleChat()),
      _view(std::make_shared<UdChatDialog>()),
      _send(std::move(send)) {
    _dialogSpr = _view;
}

void ChatDialogMedaitor::viewInited() {
    _view->closeBt()->setLabel(S::btClose());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    for (int i = 0; i < UdChatDialog::PHRASES; ++i) {
        // A text that is not found leaves its row blank and does not stop the set-up.
        _view->rowLabel(i)->setText(S::getByName("chatTxt" + std::to_string(i + 1)).value_or(""));
        _view->row(i)->setTouchable(true);
        _view->row(i)->addEventListener(platform::DisplayEvent::TOUCH, [self, i](platform::DisplayEvent& e) {
            if (auto s = std::static_pointer_cast<ChatDialogMedaitor>(self.lock())) s->onRowTouch(i, e);
        });
    }
}

void ChatDialogMedaitor::onRowTouch(int row, platform::DisplayEvent& e) {
    auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
    // A tap: the touch began on this row and ends on it, its point still over it.
    if (!touch || !common::Gpu2DUtils::checkMouseClick(*touch, _view->row(row))) return;
    choose(row + 1);
}

// A number outside 1 to PHRASES is logged and leaves the dialog open. A valid one closes it even
// if the phrase could not be sent, as the sender reports nothing back.
void ChatDialogMedaitor::choose(int chatIdx) {
    if (chatIdx < 1 || chatIdx > UdChatDialog::PHRASES) {
        DebugMediator::error("ChatDialogMedaitor: no phrase " + std::to_string(chatIdx));
        return;
    }
    if (_send) _send(chatIdx);
    unShowNow();
}

}  // namespace billiard
