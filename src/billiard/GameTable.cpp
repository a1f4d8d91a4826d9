/*
 * Looks a facade's table up by its key and makes one when there is none.
 */
#include "billiard/GameTable.h"

#include "billiard/VarevedGameFacade.h"

namespace billiard {

std::shared_ptr<TableWorld> gameTableOf(platform::mvc::Facade& facade) {
    auto world = facade.kept<TableWorld>(GAME_TABLE_KEY);
    if (!world) {
        world = std::make_shared<TableWorld>();
        // Kept before it is returned, so the next call finds this table.
        facade.keep(GAME_TABLE_KEY, world);
    }
    return world;
}

TableWorld& gameTable() {
    return VarevedGameFacade::getInstance().keptPart<TableWorld>(GAME_TABLE_KEY);
}

}  // namespace billiard
