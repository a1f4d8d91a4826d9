#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "START_GAME_JOIN_VS_FRIEND_ROOM" (a ServerEnterGameVo): the start-game dialog of the online
// vs-friend room, and the match connection opened with the answer. Nothing without an answer.
class StartGameJoinVsFriendRoomCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
