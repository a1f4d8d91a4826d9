#pragma once

#include "billiard/view/dialog/ChatDialogMedaitor.h"
#include "billiard/view/dialog/ChoiceLoginDialogMedaitor.h"
#include "billiard/view/dialog/UserDetailServices.h"

namespace billiard {

// Wires the player detail dialogs, the choose-log-in dialog and the quick chat into the dialog
// openers under "UserDetailOtherDialogMediator", "UserDetailMyDialogMediator",
// "ChoiceLoginDialogMedaitor" and "ChatDialogMedaitor". Each is made on its first opening.
//
// What the openers hand over: a UserInfoVoPtr (detail dialogs; the own one also the
// show-log-in-buttons flag), a RoomVoPtr or nothing with the open position and the check box flag
// (choose-log-in), nothing (quick chat). Other data is logged and ignored.
class PlayerPanelDialogs {
  public:
    struct Services {
        UserDetailServicesPtr detail;
        std::shared_ptr<ChoiceLoginDialogMedaitor::Services> choiceLogin;
        ChatDialogMedaitor::SendChat sendChat;
    };
    static void wire(Services services = {});
    static void unwire();
};

}  // namespace billiard
