#pragma once

#include "billiard/view/dialog/MatchDialogServices.h"

namespace billiard {

// Wires the match dialogs into the dialog openers under the class names the openers use:
// "StartGameDialogMediator", "StartGameMultipleModeMedaitor", "StartGameVsFriendCreateMedaitor",
// "ChoiceVsFriendModeDialogMediator", "GameOverDialogMediator", "GameOverMultipleModeMediator",
// "GameOverTimeModeMediator" and "StartGameTimeModeMediator". Each dialog is made on its first
// opening with these services (the game's when none are given).
//
// What the openers hand over: an EnterGameVo (start-game dialogs), a DialogGameOverVo (result
// dialogs), a StartGameVsFriendCreateMedaitor::Invite (the creator's waiting dialog), a
// VsFriendStartVo or nothing (the play-with-friend dialog). Other data is logged and ignored.
class MatchDialogs {
  public:
    static void wire(MatchDialogServicesPtr services = nullptr);
    static void unwire();
};

}  // namespace billiard
