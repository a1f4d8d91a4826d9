#pragma once

#include "billiard/view/fui/AbstractOptionsButton.h"

namespace billiard {

// The option button of the help pages.
class HelpButton : public AbstractOptionsButton {
  public:
    HelpButton() : AbstractOptionsButton("Help") {}
};

}  // namespace billiard
