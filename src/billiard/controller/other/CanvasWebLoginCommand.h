#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

// "CANVAS_WEB_LOGIN" (PC edition): the host page handed over a Facebook token; log in to the
// lobby server with it (loginRemoting.facebookCanvasLogin1301), carrying the invite request ids
// or the friend-room entry code of the link that opened the game. An answer with a user goes on
// as every log-in does ("LOGIN_VO_SUCCESS"); without one, or on a fault, the attempt is logged,
// the refused token forgotten, and a player not logged in goes on as the device's guest.
class CanvasWebLoginCommand : public platform::mvc::SimpleCommand {
  public:
    struct Env {
        std::function<std::optional<std::string>()> facebookToken;  // the stored one
    };
    explicit CanvasWebLoginCommand(Env env) : _env(std::move(env)) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    Env _env;
};

}  // namespace billiard
