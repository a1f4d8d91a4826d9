#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

class NotYetAvailable;

// "MOBILE_LOGIN": one log-in attempt. It probes the lobby server, reads and clears the launch
// link, chooses the log-in by the stored social credentials (Facebook token, Weibo token, Weibo
// code, QQ open id, in that order) or else the device identity, and makes one log-in call that
// carries the pending sync records. The loading bar shows 94 when the attempt is given up after
// 10000 ms without an answer, 95 at an answer, 96 at a failure and 97 at a success. A user in the
// answer sends "LOGIN_VO_SUCCESS"; another server named moves the attempt there (twice at most);
// neither means the chosen network's credential has expired: it is cleared and the player is
// asked to log in to that network again. A failure, a missing connection or the time limit sends
// "LOGIN_CANCEL" and, the first time in a run, "CHECK_LOCAL_GAME_DATA" so the game leaves the
// loading screen.
//
// Attempts are numbered: when a newer one has started, an older attempt's answer is handled as
// a late one and never applied, so the last attempt asked for is the one that counts.
class MobileLoginCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t CANCEL_AFTER_MS = 10000;
    static constexpr int MAX_RELOCATIONS = 2;
    // The numbers of the run's attempts, shared by every command instance.
    struct Serial {
        uint64_t latest = 0;
    };
    struct Env {
        std::function<std::string()> capabilities;  // the runtime's description of the device
        NotYetAvailable* notYet = nullptr;          // where missing parts are named
        std::shared_ptr<Serial> serial;             // one per run; made here when not given
    };
    MobileLoginCommand() = default;
    explicit MobileLoginCommand(Env env) : _env(std::move(env)) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    Env _env;
};

}  // namespace billiard
