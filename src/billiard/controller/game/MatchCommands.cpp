/*
 * Ties three match notifications to the command classes that carry out their game logic. The
 * facade then runs the matching command whenever one of them is sent, and the sender needs to know
 * none of these classes.
 */
#include "billiard/controller/game/MatchCommands.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/BallInPocketCommand.h"
#include "billiard/controller/game/BallMovedFinishCommand.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"

namespace billiard {

void registerMatchCommands(platform::mvc::Facade& facade) {
    facade.registerCommand<BallInPocketCommand>(VarevedGameFacade::BALL_IN_POCKET);
    facade.registerCommand<BallMovedFinishCommand>(VarevedGameFacade::BALL_MOVED_FINISH);
    facade.registerCommand<StartHittingBallWithVoCommand>(VarevedGameFacade::START_HITTING_BALL_WITH_VO);
}

}  // namespace billiard
