#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/comp/dialog/TrickOptionsComp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Check.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToggleGroup.h"

namespace billiard {

// The create-trick view: the trick-type box with its three radios, the options panel, the finish
// award rules and the create and exit buttons.
class UdTrickStartEdit : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 560, HEIGHT = 640;

    UdTrickStartEdit();
    ~UdTrickStartEdit() override;

    platform::Label* typeTitleTxt() const { return _typeTitleTxt.get(); }
    platform::Radio* typeRadio(int i) const { return _types[i].get(); }
    platform::ToggleGroup& typeGroup() { return _typeGroup; }
    TrickOptionsComp* options() const { return _options.get(); }
    platform::Label* tipsTxt() const { return _tipsTxt.get(); }
    platform::Button* createBt() const { return _createBt.get(); }
    // Fits the award rules into their box once their text is set.
    void fitTips();

  private:
    std::shared_ptr<platform::LayoutGroup> _content, _tipsColumn;
    std::unique_ptr<TextBgCont> _typeBox, _tipsBox;
    std::shared_ptr<platform::Label> _typeTitleTxt, _tipsTxt;
    std::shared_ptr<platform::Radio> _types[3];
    platform::ToggleGroup _typeGroup;
    std::shared_ptr<TrickOptionsComp> _options;
    std::shared_ptr<platform::Button> _createBt;
};

}  // namespace billiard
