#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {
class HostPage;
namespace mvc {
class Facade;
}
}  // namespace platform

namespace billiard {

// Puts the host-page bridge together with the game: its answers reach the lobby calls, the
// Facebook credential, the friend list, the dialogs and the notifications. The PC edition's
// start-up then registers the page callbacks and the command of "CANVAS_WEB_LOGIN", and asks the
// page for its log-in state once the first log-in attempt has ended.
class HostPageWiring {
  public:
    struct Credential {
        std::function<void(const std::string& token)> set;
        std::function<std::optional<std::string>()> get;
    };
    // The Facebook token of the registered AccessTokenProxy (memory only on the PC edition).
    static Credential accessTokenProxy();
    // The game's services for ExternalUtils, with the credential store given.
    static void installServices(Credential credential);
    // PC edition: the above on the page, regExternal, the log-in command, then checkLoginState.
    static void startPc(platform::mvc::Facade& facade, platform::HostPage* page, Credential credential);
    static void uninstall();
};

}  // namespace billiard
