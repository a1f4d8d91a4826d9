#pragma once

#include "billiard/view/dialog/TrickDialogServices.h"

namespace billiard {

// Wires the trick list, my-tricks and trick detail dialogs into the dialog openers under
// "TrickListMediator" (room type, first row), "TrickMyListMedaitor" (no data) and
// "TrickPlayDialogMediator" (a TrickServerInfoVoPtr or nothing, and a trick id). Each is made on
// its first opening.
class TrickDialogs {
  public:
    static void wire(TrickDialogServicesPtr services = nullptr);
    static void unwire();
};

}  // namespace billiard
