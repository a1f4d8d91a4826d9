/*
 * Fetches the hooks from the facade, which keeps them under a fixed name.
 */
#include "billiard/model/game/GameStartHooks.h"

#include "platform/mvc/Facade.h"

namespace billiard {

GameStartHooks& GameStartHooks::of(platform::mvc::Facade& facade) {
    return facade.keptPart<GameStartHooks>("GameStartHooks");
}

}  // namespace billiard
