#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

class NotYetAvailable;

// "LOGIN_VO_SUCCESS": applies a log-in answer (the room corrections and trick-shot information,
// other settings, secure calls, the daily-award countdown, the player's record and the carried
// sync records, the aim tools a saved local game used), then joins the friend room it names,
// re-enters the unfinished online match it names, or, while the loading scene is current,
// chooses the first scene.
class LoginVoSuccessCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t ENTER_ROOM_DELAY_MS = 200;
    explicit LoginVoSuccessCommand(NotYetAvailable* notYet = nullptr) : _notYet(notYet) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    NotYetAvailable* _notYet;
};

}  // namespace billiard
