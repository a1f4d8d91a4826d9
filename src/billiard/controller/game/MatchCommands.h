#pragma once

namespace platform::mvc {
class Facade;
}

namespace billiard {

// Registers the match flow's commands: "ball_in_pocket", "ball_moved_finish" and
// "START_HITTING_BALL_WITH_VO". Called at start-up, before the mediators, so each command runs
// before the mediators that hear the same notification.
void registerMatchCommands(platform::mvc::Facade& facade);

}  // namespace billiard
