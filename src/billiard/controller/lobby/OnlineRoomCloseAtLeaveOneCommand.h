#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "ONLINE_ROOM_CLOSE_AT_LEAVE_ONE": the player ends a match that the opponent has left; the
// server's game over or close then ends it.
class OnlineRoomCloseAtLeaveOneCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
