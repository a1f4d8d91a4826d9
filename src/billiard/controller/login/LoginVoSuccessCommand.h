#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

class NotYetAvailable;
struct LoginVo;

// "LOGIN_VO_SUCCESS": applies a log-in answer (the room corrections and trick-shot information,
// other settings, secure calls, the daily-award countdown, the player's record and the carried
// sync records, the aim tools a saved local game used), then joins the friend room it names,
// re-enters the unfinished online match it names, or, while the loading scene is current,
// chooses the first scene; last it offers the merge of a guest's progress and fetches the friends.
// The saved local game's aim tools come off only when no game is being played: while one is,
// taking the player's record already took them off.
class LoginVoSuccessCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t ENTER_ROOM_DELAY_MS = 200;
    explicit LoginVoSuccessCommand(NotYetAvailable* notYet = nullptr) : _notYet(notYet) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    // A friend room to join, an unfinished match to re-enter, or the room or scene asked for.
    void moveOn(const LoginVo& vo);
    NotYetAvailable* _notYet;
};

}  // namespace billiard
