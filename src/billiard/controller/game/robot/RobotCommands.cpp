/*
 * Binds the turn-start command to its notification and adds the guard mediator only when the
 * facade has none of that name, so a repeated call adds no second guard.
 */
#include "billiard/controller/game/robot/RobotCommands.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"
#include "billiard/controller/game/robot/RobotOnlineSender.h"

namespace billiard {

void registerRobotCommands(platform::mvc::Facade& facade) {
    facade.registerCommand<BeginHittingBallCommand>(VarevedGameFacade::BEGIN_HITTING_BALL);
    if (!facade.hasMediator(RobotSendGuardMediator::NAME)) facade.registerMediator(std::make_shared<RobotSendGuardMediator>());
}

}  // namespace billiard
