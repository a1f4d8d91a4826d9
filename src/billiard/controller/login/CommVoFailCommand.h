#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "COMM_VO_FAIL" (the result code of a remote call's envelope): -3, the account logged in
// elsewhere, ends the session (and an online match); the PC edition then says so with no way on,
// the phone editions offer to log in again or go on offline, except during a local game, which
// goes on undisturbed. -2, the session lost on the server: the PC edition asks to reload the page,
// the phone editions end an online match and log in again. Other codes change nothing.
class CommVoFailCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int CODE_MISS_SESSION = -2;
    static constexpr int CODE_DUPLICATE_LOGIN = -3;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
