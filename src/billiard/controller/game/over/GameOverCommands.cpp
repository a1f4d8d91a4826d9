/*
 * Binds the GAME_OVER notification to GameOverCommand, so sending it on the given facade runs the
 * settlement.
 */
#include "billiard/controller/game/over/GameOverCommands.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/over/GameOverCommand.h"

namespace billiard {

void registerGameOverCommands(platform::mvc::Facade& facade) {
    facade.registerCommand<GameOverCommand>(VarevedGameFacade::GAME_OVER);
}

}  // namespace billiard
