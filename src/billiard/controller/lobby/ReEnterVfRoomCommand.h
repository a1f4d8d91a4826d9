#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "RE_ENTER_VF_ROOM" (a VsFriendStartVo): the retry of a vs-friend request. The play-with-friend
// dialog joins the request's room at once when it has an entry code, else creates one. A code
// that is not six digits is not used: the dialog then waits for the player's choice.
class ReEnterVfRoomCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
