/*
 * Finds the trick rules by a runtime cast; a null game gives null.
 */
#include "billiard/model/game/TrickGameRules.h"

#include "billiard/model/game/AbstractGameDataProxy.h"

namespace billiard {

TrickGameRules* TrickGameRules::of(AbstractGameDataProxy* game) {
    return dynamic_cast<TrickGameRules*>(game);
}

}  // namespace billiard
