#pragma once

#include <optional>

#include "billiard/model/data/client/EnterGameVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "ENTER_GAME_BY_TYPE" (a RoomVo or an EnterGameVo): the heart and coin checks, the start-game
// dialog, then a local game 300 ms later or the request for an online room. A heart and the play
// record of a local game are spent only once its start goes ahead; a room in no list, or a start
// that fails, spends nothing and returns to the lobby with a notice.
class EnterGameByTypeCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t START_DELAY_MS = 300;
    void execute(const platform::mvc::Notification& note) override;

    // The request of a body: an EnterGameVo as it is, a RoomVo made into one; none for others.
    static std::optional<EnterGameVo> requestOf(const std::any& body);
};

}  // namespace billiard
