#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "billiard/model/ProcessOpenParamsVo.h"
#include "platform/mvc/Command.h"

namespace platform {
class TimerService;
}

namespace billiard {

// "OPEN_APP_BY_OTHER_APP": acts on the link that opened the running game. Invite requests and a
// friend-room entry code go to the lobby server, which names the room to join; a trick shot or a
// review opens when no game is in progress. A link that needs a log-in first leaves the launch
// parameters stored for the log-in that reads them.
class OpenAppByOtherAppCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t WAIT_MESSAGE_MS = 5000;
    struct Env {
        platform::TimerService* timers = nullptr;  // none: the main loop's
        // A social log-in or share is running: the link is dropped.
        std::function<bool()> socialBusy;
        // The stored launch parsed; its continuation runs when a needed token arrives.
        std::function<ProcessOpenParamsVo(std::function<void()> continuation)> parse;
        std::function<bool()> loggedIn;
        std::function<bool()> facebookAccount;  // own account source 1
        // A game scene without a game-over dialog shown.
        std::function<bool()> inGame;
        // The generic message dialog's wait message, and the trick-play dialog by trick id.
        std::function<void()> showWaitMessage;
        std::function<void()> closeWaitMessage;
        std::function<void(int trickId)> openTrick;
    };
    // The game's own services for every field left empty.
    static Env defaultEnv(Env env);
    static Env defaultEnv() { return defaultEnv(Env()); }

    OpenAppByOtherAppCommand() : _env(defaultEnv()) {}
    explicit OpenAppByOtherAppCommand(Env env) : _env(defaultEnv(std::move(env))) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    Env _env;
};

}  // namespace billiard
