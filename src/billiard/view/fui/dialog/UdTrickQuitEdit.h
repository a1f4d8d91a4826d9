#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace billiard {

// The quit-editor view: the question and the save-and-quit, quit and close buttons.
class UdTrickQuitEdit : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 520, HEIGHT = 240;

    UdTrickQuitEdit();

    platform::Label* infoTxt() const { return _infoTxt.get(); }
    platform::Button* saveQuitBt() const { return _saveQuitBt.get(); }
    platform::Button* quitBt() const { return _quitBt.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::shared_ptr<platform::Label> _infoTxt;
    std::shared_ptr<platform::Button> _saveQuitBt, _quitBt;
};

}  // namespace billiard
