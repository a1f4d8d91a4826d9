#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "ENTER_ONLINE_ROOM_TIME_OUT" (the match name, the requested room type, a VsFriendStartVo, or
// none): the enter-room watchdog expired. Offers a retry of that request, or returns to the lobby
// when there is nothing to retry.
class EnterOnlineRoomTimeOutCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
