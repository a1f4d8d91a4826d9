#pragma once

#include <memory>
#include <vector>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/UserValComp.h"
#include "platform/ui/Button.h"

namespace billiard {

// The quick-chat dialog: twelve phrases in a column, each a label on a text background, and the
// close button under them.
class UdChatDialog : public AbstractDialogUi {
  public:
    static constexpr int PHRASES = 12;

    UdChatDialog();
    ~UdChatDialog() override;

    // Row i (0 to 11) holds phrase i + 1.
    platform::DisplayObject* row(int i) const { return _rows[i]->view().get(); }
    platform::Label* rowLabel(int i) const { return _rows[i]->label(); }
    platform::Button* closeBt() const { return _exit1Bt.get(); }

  private:
    std::unique_ptr<TextBgCont> _box;
    std::vector<std::unique_ptr<WithBgLabel>> _rows;
};

}  // namespace billiard
