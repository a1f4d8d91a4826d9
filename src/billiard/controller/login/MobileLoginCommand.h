#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

class NotYetAvailable;

// "MOBILE_LOGIN": one log-in attempt. It probes the lobby server, reads and clears the launch
// link, and logs in by device identity carrying the pending sync records; the loading bar shows
// 94 when the attempt is given up after 10000 ms without an answer, 95 at an answer, 96 at a
// failure and 97 at a success. A success sends "LOGIN_VO_SUCCESS"; a failure, a missing
// connection or the time limit sends "LOGIN_CANCEL" and, the first time in a run,
// "CHECK_LOCAL_GAME_DATA" so the game leaves the loading screen. Social log-ins are not built
// yet: with no social credential ever stored, every attempt goes by device identity.
class MobileLoginCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t CANCEL_AFTER_MS = 10000;
    struct Env {
        std::function<std::string()> capabilities;  // the runtime's description of the device
        NotYetAvailable* notYet = nullptr;          // where missing parts are named
    };
    MobileLoginCommand() = default;
    explicit MobileLoginCommand(Env env) : _env(std::move(env)) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    Env _env;
};

}  // namespace billiard
