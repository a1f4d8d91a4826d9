#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The rate prompt: the text in a frame above the rate, never and later buttons.
class UdRate : public AbstractDialogUi {
  public:
    UdRate();
    ~UdRate() override;
    platform::Label* tipsLab() const { return _tips.get(); }
    platform::Button* rateBt() const { return _rateBt.get(); }
    platform::Button* naverBt() const { return _naverBt.get(); }
    platform::Button* laterBt() const { return _laterBt.get(); }
    // The button row lays itself out again after the never button is shown or hidden.
    void setNaverVisible(bool v);

  private:
    std::shared_ptr<platform::Label> _tips;
    std::shared_ptr<platform::LayoutGroup> _buttons;
    std::shared_ptr<platform::Button> _rateBt, _naverBt, _laterBt;
};

}  // namespace billiard
