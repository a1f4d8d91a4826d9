/*
 * Forwards seven named game sounds to whichever sound utility is current at the moment of the
 * call, and builds the registration list that utility takes. The named wrappers end in play, which
 * looks the utility up anew each time, so no pointer to it is kept here. A missing utility is
 * reported by initSounds but passed over silently on playback.
 */
#include "billiard/sound/Sounds.h"

#include <iostream>

#include "common/sound/SoundUtils.h"

namespace billiard {

const std::vector<std::string>& Sounds::soundList() {
    // Built on the first call and shared afterwards, so callers may hold the returned reference
    // until the program exits.
    static const std::vector<std::string> list = {
        std::string(BB_COLLISION) + ",1", std::string(HIT_CUE_BALL) + ",1", std::string(INTO_POCKET) + ",1",
        std::string(BTC_LILISION) + ",1", std::string(START_GAME) + ",1",   std::string(MY_TURN) + ",1",
        std::string(OP_TURN) + ",1"};
    return list;
}

void Sounds::initSounds() {
    if (common::SoundUtils* s = common::SoundUtils::current()) {
        s->initInnerSounds(soundList());
    } else {
        std::cerr << "[sound] no sound player: the game sounds stay silent\n";
    }
}

void Sounds::play(const char* name, double volume) {
    if (common::SoundUtils* s = common::SoundUtils::current()) s->playSound(name, volume);
}

void Sounds::playBBCollision(double volume) {
    play(BB_COLLISION, volume);
}
void Sounds::playHitCueBall(double volume) {
    play(HIT_CUE_BALL, volume);
}
void Sounds::playIntoPocket(double volume) {
    play(INTO_POCKET, volume);
}
void Sounds::playBTCLilision(double volume) {
    play(BTC_LILISION, volume);
}
void Sounds::playStartGame(double volume) {
    play(START_GAME, volume);
}
void Sounds::playMyTurn(double volume) {
    play(MY_TURN, volume);
}
void Sounds::playOpTurn(double volume) {
    play(OP_TURN, volume);
}

Sounds::Player& Sounds::player() {
    static Player p;
    return p;
}

}  // namespace billiard
