#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

class NotYetAvailable;

// "LOGIN_VO_SUCCESS": applies a log-in answer (other settings, secure calls, the daily-award
// countdown, the player's record and the carried sync records, the aim tools a saved local game
// used) and, while the loading scene is current, chooses the first scene. The room corrections,
// friend rooms and unfinished online matches are not built yet and are only named.
class LoginVoSuccessCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t ENTER_ROOM_DELAY_MS = 200;
    explicit LoginVoSuccessCommand(NotYetAvailable* notYet = nullptr) : _notYet(notYet) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    NotYetAvailable* _notYet;
};

}  // namespace billiard
