#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The price-list dialog's view: the item type's picture and amount over two buttons, one with the
// diamond price, one with the gold price.
class UdPriceList : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 360, HEIGHT = 280;
    UdPriceList();

    platform::Image* icon() const { return _icon.get(); }
    platform::Label* valueLab() const { return _valueLab.get(); }
    platform::Button* diamondBt() const { return _diamondBt.get(); }
    platform::Button* goldBt() const { return _goldBt.get(); }
    // Shows a texture in the picture's place, fitted to its box.
    void setIcon(const std::string& texture);

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::shared_ptr<platform::Image> _icon;
    std::shared_ptr<platform::Label> _valueLab;
    std::shared_ptr<platform::Button> _diamondBt, _goldBt;
};

}  // namespace billiard
