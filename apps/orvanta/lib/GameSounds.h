/*
 * Forwards the sound calls of the table and the match flow, volume unchanged, to the functions of
 * the same names in billiard::Sounds; it holds no state, so one object can serve the start-up
 * context and the table mediators alike.
 */
#pragma once

#include "billiard/model/game/IGameSounds.h"
#include "billiard/sound/Sounds.h"

namespace orvanta {

// The table's and the match flow's sounds on the game's sound catalogue.
class GameSounds final : public billiard::IGameSounds {
  public:
    void playBBCollision(double volume) override { billiard::Sounds::playBBCollision(volume); }
    void playBTCLilision(double volume) override { billiard::Sounds::playBTCLilision(volume); }
    void playHitCueBall(double volume) override { billiard::Sounds::playHitCueBall(volume); }
    void playIntoPocket(double volume) override { billiard::Sounds::playIntoPocket(volume); }
    void playStartGame(double volume) override { billiard::Sounds::playStartGame(volume); }
    void playMyTurn(double volume) override { billiard::Sounds::playMyTurn(volume); }
    void playOpTurn(double volume) override { billiard::Sounds::playOpTurn(volume); }
};

}  // namespace orvanta
