#pragma once

#include "billiard/view/dialog/RankDialogServices.h"

namespace billiard {

// Wires the leaderboard overview, the leaderboard list and the rate prompt into the dialog
// openers under "RankAllDialogMediator", "RankOneListDialogMediator" and "RateDialogMedaitor".
// Each is made on its first opening. The list takes (type, catalog, first row); the others no data.
class RankDialogs {
  public:
    static void wire(RankDialogServicesPtr services = nullptr);
    static void unwire();
};

}  // namespace billiard
