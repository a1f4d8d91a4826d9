#pragma once

#include <memory>

#include "billiard/view/dialog/AwardDialogMediator.h"

namespace billiard {

// Wires the task list, the finished-task dialog and the awards dialog into the dialog openers
// under "TaskListDialogMediator", "TaskInfoAtGameOverDialogMediator" and "AwardDialogMediator".
// Each is made on its first opening. The finished-task dialog takes two TaskInfoVoPtr (either
// may be null).
class TaskDialogs {
  public:
    static void wire(std::shared_ptr<AwardDialogMediator::Services> awards = nullptr);
    static void unwire();
};

}  // namespace billiard
