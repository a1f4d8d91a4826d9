#pragma once

#include "billiard/view/fui/AbstractOptionsButton.h"

namespace billiard {

// The option button that opens the feedback dialog.
class FeedbackButton : public AbstractOptionsButton {
  public:
    FeedbackButton() : AbstractOptionsButton("Feedback") {}
};

}  // namespace billiard
