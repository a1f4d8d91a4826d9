#pragma once

namespace platform::mvc {
class Facade;
}

namespace billiard {

// Registers "begin_hitting_ball" (the turn entry with the computer opponent) and the mediator
// that cancels the computer's pending online messages.
void registerRobotCommands(platform::mvc::Facade& facade);

}  // namespace billiard
