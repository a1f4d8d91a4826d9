#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "JOIN_VS_FRIEND_ROOM" (a VsFriendStartVo with its entry code): the friend's room from the lobby
// server, or the replay answer on the open connection after a vs-friend game. Only a code of six
// digits is sent; any other is a join failure.
class JoinVsFriendRoomCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
