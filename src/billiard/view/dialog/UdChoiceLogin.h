#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Check.h"

namespace billiard {

// The choose-log-in dialog: the social networks' box (text and three icon buttons), the guest
// box (text and button) and the do-not-ask-again check box under them.
class UdChoiceLogin : public AbstractDialogUi {
  public:
    UdChoiceLogin();
    ~UdChoiceLogin() override;

    platform::Label* socialTxt() const { return _socialTxt.get(); }
    platform::Label* guestTxt() const { return _guestTxt.get(); }
    platform::Button* facebookBt() const { return _buttons[0].get(); }
    platform::Button* weiboBt() const { return _buttons[1].get(); }
    platform::Button* qqBt() const { return _buttons[2].get(); }
    platform::Button* guestBt() const { return _guestBt.get(); }
    platform::Check* check() const { return _check.get(); }
    // The button with its icon, as placed (hide this to hide the button).
    platform::DisplayObject* buttonItem(int i) const { return _items[i].get(); }
    platform::Image* icon(int i) const { return _icons[i].get(); }
    // Re-stacks the visible buttons.
    void relayoutButtons();

  private:
    std::unique_ptr<TextBgCont> _socialBox, _guestBox;
    std::shared_ptr<platform::Label> _socialTxt, _guestTxt;
    std::shared_ptr<platform::LayoutGroup> _buttonColumn;
    std::shared_ptr<platform::LayoutGroup> _items[3];
    std::shared_ptr<platform::Button> _buttons[3];
    std::shared_ptr<platform::Image> _icons[3];
    std::shared_ptr<platform::Button> _guestBt;
    std::shared_ptr<platform::Check> _check;
};

}  // namespace billiard
