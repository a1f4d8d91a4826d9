#pragma once

#include "billiard/ball/BallData.h"
#include "billiard/rules/EightBallReferee.h"
#include "billiard/model/game/BallInPocketVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

class NormalGameDataProxy;

// "ball_in_pocket": records one pot in the model of the current game. Runs before the table
// counts the drop, so every pot of a shot is recorded before that shot's rest.
class BallInPocketCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;

    static void pot8Ball(NormalGameDataProxy& game, const BallPtr& ball);
    // The model's groups and filed counts as the referee reads them.
    static EightBallReferee::Groups refereeGroups(const NormalGameDataProxy& game);
    // The time-mode flags of a pot; a missing or non-ball first contact gives none.
    static BallInPocketVo timeModePot(const BallData& ball);
};

}  // namespace billiard
