#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/mvc/Command.h"

namespace billiard {

// "TRIALPAY_WALL_SHOW" (PC edition): the lobby server opens the web offer wall and the host page
// shows it; when the page reports it closed, the rewards are collected and the earn buttons end
// their wait ("TRIALPAY_WALL_SUCCESS"). A wall that cannot be opened ends the wait with
// "TRIALPAY_WALL_FAULT" and a notice instead.
class TrialpayWallShowCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
    // "requestId,thirdPartyId" split in two usable ids; none otherwise.
    static std::optional<std::pair<std::string, std::string>> splitAnswer(const std::string& answer);
};

}  // namespace billiard
