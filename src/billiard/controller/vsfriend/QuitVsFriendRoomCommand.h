#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "QUIT_VS_FRIEND_ROOM" (a TopTipsVo, or none): leaves the vs-friend wait room and returns to the
// lobby with the notice.
class QuitVsFriendRoomCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
