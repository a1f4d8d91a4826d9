#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "CLOSE_ALL_DIALOG_AND_RETURN_LOBBY" (a TopTipsVo, or none): the one way back to the lobby. Ends
// any game, drops the match connection with every pending room request, closes every dialog,
// switches to the lobby from a game or the loading scene, then shows the notice.
class CloseAllDialogAndReturnToLobby : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
