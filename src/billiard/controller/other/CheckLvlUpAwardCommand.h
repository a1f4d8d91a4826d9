#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

// "CHECK_LEVEL_UP_AWARD": asks the lobby server whether the player's experience reached a level
// with an award. The server decides and credits it; the player adopts the returned record and a
// message tells the award, offers to share it and, when the level opens an online room, to play.
class CheckLvlUpAwardCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;

    // "t1,c1,t2,c2" (shop item types and counts); none when it does not read as four integers.
    static std::optional<std::array<int32_t, 4>> parseAddInfo(const std::string& text);
    // The message for level L with these items, itemNames by shop item type - 1; withRoom appends
    // the room line.
    static std::string message(int32_t level, const std::array<int32_t, 4>& items, bool withRoom);
    // Shows the message dialog for an answer text at this experience.
    static void announce(const std::string& addInfo, int32_t exp);
};

}  // namespace billiard
