#pragma once

#include <functional>
#include <memory>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdChatDialog.h"

namespace billiard {

// The quick chat of an online match: a tapped phrase's number (1 to 12) goes to the match
// connection, which keeps the gap between chats, and the dialog closes at once.
class ChatDialogMedaitor : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "ChatDialogMedaitor";

    // Sends the phrase of that number (the match connection's sendChat1).
    using SendChat = std::function<void(int chatIdx)>;
    static SendChat gameSender();

    static std::shared_ptr<ChatDialogMedaitor> mediator();
    static std::shared_ptr<ChatDialogMedaitor> create(SendChat send = nullptr);

    // Phrase n (1 to 12) chosen.
    void choose(int chatIdx);
    UdChatDialog* view() const { return _view.get(); }

  protected:
    explicit ChatDialogMedaitor(SendChat send);
    void viewInited() override;

  private:
    void onRowTouch(int row, platform::DisplayEvent& e);

    std::shared_ptr<UdChatDialog> _view;
    SendChat _send;
};

}  // namespace billiard
