#pragma once

#include <optional>
#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

// "CREATE_VS_FRIEND_ROOM" (a VsFriendStartVo without an entry code): a new online room against a
// friend, or the replay answer on the open connection after a vs-friend game. Diamonds of a paid
// room are taken only when its answer is still pending and the connection opens; a paid answer
// that comes too late asks for a fresh user record instead (the server has charged it).
class CreateVsFriendRoomCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;

    // "C,P" of an answer out of free creations: whole numbers with P above 0; none otherwise.
    static std::optional<std::pair<int32_t, int32_t>> outOfCreations(const std::string& entryCode);
};

}  // namespace billiard
