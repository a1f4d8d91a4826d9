#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "ENTER_ONLINE_ROOM" (the room type as text): a seat from the lobby server handed to the match
// connection, or the replay answer on the open connection after a finished game. An answer or a
// failure for a request that is no longer pending is ignored.
class EnterOnlineRoomCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
