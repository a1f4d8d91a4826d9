/*
 * Puts the hand marker on the cue ball; without one it stays put.
 */
#include "billiard/game/NullGameTopContanter.h"

#include "billiard/GameTable.h"

namespace billiard {

void NullGameTopContanter::updateHandCompPosition() {
    if (const auto& cue = (_world ? *_world : gameTable()).guideBall) handPosition = cue->positionClone();
}

}  // namespace billiard
