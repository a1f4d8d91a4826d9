#pragma once

#include "platform/mvc/Command.h"

namespace platform::mvc {
class Facade;
}

namespace billiard {

// "CHECK_LOCAL_GAME_DATA": resumes a saved unfinished local game, or opens the lobby.
class CheckLocalGameCommand : public platform::mvc::SimpleCommand {
public:
    void execute(const platform::mvc::Notification& note) override;
};

// "INIT_8_BALL_GAME_BALLS": a new rack, or the given ball snapshots, onto the table.
class Init8BallsCommand : public platform::mvc::SimpleCommand {
public:
    void execute(const platform::mvc::Notification& note) override;
};

// "RANDOM_ROLL_TABLE_BALLS": a random orientation for every object ball in play.
class RandomRollTableBallsCommand : public platform::mvc::SimpleCommand {
public:
    void execute(const platform::mvc::Notification& note) override;
};

// "REPLAY_GAME": the same room again, after the coin and heart checks.
class ReplayGameCommand : public platform::mvc::SimpleCommand {
public:
    void execute(const platform::mvc::Notification& note) override;
};

// "GIVE_UP_LOCAL_GAME": the give-up of a local game as a sync record, then the lobby.
class GiveUpLocalGameCommand : public platform::mvc::SimpleCommand {
public:
    void execute(const platform::mvc::Notification& note) override;
};

void registerStartCommands(platform::mvc::Facade& facade);

}  // namespace billiard
