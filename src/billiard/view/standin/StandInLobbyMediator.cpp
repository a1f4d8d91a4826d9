/*
 * Turns entry into the lobby into a local game. ready() queues startLocalGame() on a zero-delay
 * timer, and clear() releases that timer, so leaving the scene first cancels the start.
 * startLocalGame() is static and the timer callback captures nothing, so it never touches a
 * mediator that has gone. The game data must be filled before the start is requested.
 */
#include "billiard/view/standin/StandInLobbyMediator.h"

#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/game/start/StartServices.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "common/utils/TimerUtils.h"

namespace billiard {

StandInLobbyMediator::StandInLobbyMediator()
    : ISceneMediator(NAME), _view(std::make_shared<platform::Sprite>()) {
    _view->setName("standInLobby");
}

void StandInLobbyMediator::ready() {
    // The scene switch that entered the lobby is still running: start the game from the timers.
    _pending = common::TimerUtils::delay(0, [] { startLocalGame(); });
}

void StandInLobbyMediator::clear() {
    common::TimerUtils::releaseTimer(_pending);
    _pending.clear();
}

void StandInLobbyMediator::startLocalGame() {
    EnterGameVo vo = GameStartUtils::genEnterGameVoByRoomType(ROOM_TYPE);
    vo.isLocalGame = true;
    // Old game data goes first, then the new data is installed; the robot level is written into
    // the proxy only after that.
    NormalGameDataProxy::clearGameData();
    NormalGameDataProxy::initGameData(vo);
    if (auto* game = NormalGameDataProxy::proxy()) {
        auto* rooms = RoomsConfigProxy::proxy();
        // Without a rooms proxy the level falls back to 1.
        game->setRobotLevel(rooms ? rooms->getLocalRobotType(ROOM_TYPE) : 1);
    }
    StartServices::current().useComputerAsOpponent();
    GameStartUtils::startNormalGame(std::nullopt, true, true);
}

}  // namespace billiard
