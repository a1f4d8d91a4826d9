#pragma once

namespace platform::mvc {
class Facade;
}

namespace billiard {

// Registers "GAME_OVER" with the game-over command.
void registerGameOverCommands(platform::mvc::Facade& facade);

}  // namespace billiard
