#pragma once

#include <memory>

#include "billiard/ball/TableWorld.h"
#include "platform/mvc/Facade.h"

namespace billiard {

// The table a facade's game plays, kept by the facade under this key: made empty on first use and
// dropped with the facade's other kept objects, so a new start-up or a new headless run begins on
// a fresh table. The table mediator and the headless table hold it too, so it outlives a clear
// while they still step it.
inline constexpr const char* GAME_TABLE_KEY = "TableWorld";
std::shared_ptr<TableWorld> gameTableOf(platform::mvc::Facade& facade);

// The application facade's table, for the models, commands and views, which have no table of
// their own to ask.
TableWorld& gameTable();

}  // namespace billiard
