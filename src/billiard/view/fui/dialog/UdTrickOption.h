#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/comp/dialog/TrickOptionsComp.h"

namespace billiard {

// The options view: the options panel alone under the title bar and its close button.
class UdTrickOption : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 560, HEIGHT = TrickOptionsComp::HEIGHT + 90;

    UdTrickOption();

    TrickOptionsComp* options() const { return _options.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::shared_ptr<TrickOptionsComp> _options;
};

}  // namespace billiard
