#pragma once

#include "billiard/model/data/server/StartGameVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "START_ONLINE_GAME" (a StartGameVo): the match server started a game or sent the snapshot of a
// running one. Builds the game's request, prepares the 8-ball model and opens the match scene. A
// start whose room is in no list, or whose players are not this player and one other, never
// starts: it is logged and the player returns to the lobby with a notice.
class StartOnlineGameCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
