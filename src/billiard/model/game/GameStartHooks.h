#pragma once

#include <functional>
#include <string>

namespace platform::mvc {
class Facade;
}

namespace billiard {

// The start sequences the screens ask for live with the commands above them. The command wiring
// fills these in on the facade (GameStartUtils::installHooks), so no screen includes a command;
// before that an ask does nothing.
struct GameStartHooks {
    // The time-mode scene at once, without its start dialog (a replay of the same room).
    std::function<void()> startTimeModeGame;
    // True when the player has the coins for roomType; otherwise the tips or the break dialog
    // are shown and it is false.
    std::function<bool(const std::string& roomType, const std::string& position)> checkHasEnoughCoins;

    static GameStartHooks& of(platform::mvc::Facade& facade);
};

}  // namespace billiard
