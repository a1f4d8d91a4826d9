#pragma once

#include <optional>

#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/data/server/GameOverVo.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

class NormalGameDataProxy;

// "ball_moved_finish": the referee. Judges every rest of the balls by the 8-ball rules and
// starts the next turn or ends the game (local), or reports to the match server (online).
class BallMovedFinishCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;

    // What the rules found at one rest, before anything is sent.
    struct Judgement {
        bool resumed = false;
        bool firstRest = false;
        std::optional<int> verdict;  // game-over type 1..4
        int winner = -1;
        bool needResetGame = false;
        int nextRole = 0;
        bool nextIsFreeBall = false;
        std::vector<int> fouls;  // the finished shooter's list after this shot
        bool outOfRange = false;
    };
    // Steps 1 to 6 of the rules on the current 8-ball model (fault bits are added to it).
    static Judgement judge8Ball(NormalGameDataProxy& game);
    // The first ball in play found off the table, or -1; a ball inside a pocket's capture radius
    // is not off the table (the table has already dropped balls that rest there).
    static int vaildBallRange();

    // The demonstration check: the layout after each recorded shot must be the expected one.
    static bool vaildDatas(const NormalGameDataProxy& game);

  private:
    void checkDemo(NormalGameDataProxy& game);
    void sendDemoData(NormalGameDataProxy& game);
    void checkBy8BallRault(NormalGameDataProxy& game, int hitCount);
    void localResult(NormalGameDataProxy& game, Judgement& j, std::optional<GameOverVo>& over);
    void onlineResult(NormalGameDataProxy& game, const Judgement& j, const std::optional<GameOverVo>& over,
                      int hitCount);
};

}  // namespace billiard
