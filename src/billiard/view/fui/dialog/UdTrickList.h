#pragma once

#include "billiard/view/fui/dialog/UdTrickRows.h"

namespace billiard {

// The trick list dialog's view: six trick rows, the page label and its arrows.
class UdTrickList : public UdTrickRows {
  public:
    static constexpr int ROWS = 6;
    static constexpr double WIDTH = 520, TITLE_H = 70;
    UdTrickList();
};

}  // namespace billiard
