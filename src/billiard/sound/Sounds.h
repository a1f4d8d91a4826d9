#pragma once

#include <string>
#include <vector>

#include "billiard/collision/CollisionEngine.h"

namespace billiard {

// The seven game sounds and their players. They are registered with the current sound utility
// once at start-up (after the asset libraries are loaded) and each plays once from its start,
// at the given volume times the utility's current volume (0 while muted). Volumes above 1 are
// louder: a strike at power 150 plays at 1.5. Without a sound utility, or for a sound the library
// lacks, nothing plays.
class Sounds {
  public:
    static constexpr const char* BB_COLLISION = "BBCollision";
    static constexpr const char* HIT_CUE_BALL = "HitCueBall";
    static constexpr const char* INTO_POCKET = "IntoPocket";
    static constexpr const char* BTC_LILISION = "BTCLilision";
    static constexpr const char* START_GAME = "StartGame";
    static constexpr const char* MY_TURN = "MyTurn";
    static constexpr const char* OP_TURN = "OpTurn";

    // Speeds (table units per second) divided by these give the contact volumes: a cushion edge,
    // two balls (both speeds after the contact added), a cushion corner.
    static constexpr int BLCollisionMultiple = 1000;
    static constexpr int BBCollisionMultiple = 1500;
    static constexpr int BPCollisionMultiple = 1000;

    // "BBCollision,1", ... "OpTurn,1" in this order.
    static const std::vector<std::string>& soundList();
    // Registers the seven sounds (SoundUtils.initInnerSounds), which also turns muting off.
    static void initSounds();

    static void playBBCollision(double volume = 1);
    static void playHitCueBall(double volume = 1);
    static void playIntoPocket(double volume = 1);
    static void playBTCLilision(double volume = 1);
    static void playStartGame(double volume = 1);
    static void playMyTurn(double volume = 1);
    static void playOpTurn(double volume = 1);

    // The catalogue as the stepper's contact-sound hook (CollisionEngine::setSounds), with the
    // other five beside it for the table and the match flow.
    class Player : public ICollisionSounds {
      public:
        void playBBCollision(double volume) override { Sounds::playBBCollision(volume); }
        void playBTCLilision(double volume) override { Sounds::playBTCLilision(volume); }
        void playHitCueBall(double volume) { Sounds::playHitCueBall(volume); }
        void playIntoPocket(double volume) { Sounds::playIntoPocket(volume); }
        void playStartGame(double volume) { Sounds::playStartGame(volume); }
        void playMyTurn(double volume) { Sounds::playMyTurn(volume); }
        void playOpTurn(double volume) { Sounds::playOpTurn(volume); }
    };
    static Player& player();

  private:
    static void play(const char* name, double volume);
};

}  // namespace billiard
