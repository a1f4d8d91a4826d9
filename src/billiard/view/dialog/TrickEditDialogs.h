#pragma once

#include "billiard/view/dialog/TrickOptionDialogMediator.h"
#include "billiard/view/dialog/TrickPublishDialogMediator.h"
#include "billiard/view/dialog/TrickPublishFinishDialogMediator.h"
#include "billiard/view/dialog/TrickStartEditDialogMediator.h"

namespace billiard {

// Lets DialogUtils open the trick editor's dialogs: create-trick, options, publish,
// publish-finish and quit-editor (once at start-up).
class TrickEditDialogs {
  public:
    struct Services {
        TrickStartEditDialogMediator::Env start;
        TrickOptionDialogMediator::Env option;
        TrickPublishDialogMediator::Env publish;
        TrickPublishFinishDialogMediator::Env finish;
    };
    // The running game's models behind each dialog.
    static Services appServices();
    static void wire(Services services = appServices());
};

}  // namespace billiard
