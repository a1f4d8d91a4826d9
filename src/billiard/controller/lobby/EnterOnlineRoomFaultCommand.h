#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "ENTER_ONLINE_ROOM_FAULT" (no body): a room request, a re-entry or a friend room failed and the
// return to the lobby follows. The player is told why, whichever dialog (if any) was open.
class EnterOnlineRoomFaultCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
