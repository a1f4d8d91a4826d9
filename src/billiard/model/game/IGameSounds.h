#pragma once

#include "billiard/collision/CollisionEngine.h"

namespace billiard {

// The seven game sounds as the table and the match flow play them; volumes are not limited to 1
// (power 150 strikes at 1.5). The contact sounds come from ICollisionSounds, which the live
// stepper plays through CollisionEngine::setSounds. The real catalogue (Sounds) sits behind it in
// the app; tests record the calls.
class IGameSounds : public ICollisionSounds {
  public:
    // The strike, at power / 100.
    virtual void playHitCueBall(double volume) = 0;
    // The end of a pocket drop, at 1.
    virtual void playIntoPocket(double volume) = 0;
    // The turn sounds of the match flow, at 1.
    virtual void playStartGame(double volume) = 0;
    virtual void playMyTurn(double volume) = 0;
    virtual void playOpTurn(double volume) = 0;
};

}  // namespace billiard
