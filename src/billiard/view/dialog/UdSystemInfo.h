#pragma once

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"

namespace billiard {

// The message dialog's view: a text panel, the row of OK and two close buttons, a spinner.
class UdSystemInfo : public AbstractDialogUi {
  public:
    UdSystemInfo();
    platform::Button* okBt() const { return _okBt.get(); }
    platform::Label* infoLab() const { return _infoLab.get(); }
    platform::LayoutGroup* buttonRow() const { return _row.get(); }

  private:
    std::shared_ptr<platform::Button> _okBt;
    std::shared_ptr<platform::Label> _infoLab;
    std::shared_ptr<platform::LayoutGroup> _row, _content;
    std::unique_ptr<TextBgCont> _textBg;
};

}  // namespace billiard
