#pragma once

#include <memory>

#include "billiard/controller/game/over/DialogGameOverVo.h"
#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

class AbstractGameDataProxy;
class NormalGameDataProxy;
class TimeModeGameDataProxy;

// "GAME_OVER": settles a finished game. Local games queue their result records; an online game
// applies the match server's result; the time mode stores its best records. Then the result
// dialog opens with a DialogGameOverVo, followed by the experience.
class GameOverCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr std::int64_t RATE_DELAY_MS = 3000;

    void execute(const platform::mvc::Notification& note) override;

    // The record a local 8-ball game or a time-mode game reports (tests read it).
    static GameRecordVo makeGameRecord(AbstractGameDataProxy& game, const TimeModeGameDataProxy* timeMode);

  private:
    void gameOver8BallLocal(NormalGameDataProxy& game, GameOverVo vo);
    void gameOver8BallOnline(NormalGameDataProxy& game, GameOverVo vo, bool provisional);
    void gameOverTimeMode(TimeModeGameDataProxy& game);
    void showGameOverDialog(AbstractGameDataProxy& game, const GameOverVo& vo, TaskInfoVoPtr normal,
                            TaskInfoVoPtr daily, bool online, bool provisional, bool pending = false);
    static SyncDatasVoPtr syncRecord(int type, RemoteValue datas);

    bool _rate = false;
};

}  // namespace billiard
