#pragma once

#include <memory>

#include "billiard/game/NullAimsView.h"
#include "billiard/game/NullGameMainView.h"
#include "billiard/game/NullGameTopContanter.h"
#include "billiard/game/TableMediator.h"
#include "platform/mvc/Facade.h"

namespace billiard {

// The table without a screen: the one table mediator over null views that keep the views'
// timing, its input layer attached, registered with the facade for as long as this lives. It plays
// the facade's table (gameTableOf), the one its commands read, and holds it while it lives.
class HeadlessTable {
  public:
    HeadlessTable(platform::MainLoop& loop, platform::mvc::Facade& facade, IGameSounds* sounds = nullptr);
    ~HeadlessTable();
    HeadlessTable(const HeadlessTable&) = delete;
    HeadlessTable& operator=(const HeadlessTable&) = delete;

    TableMediator& table() { return *_table; }
    TableWorld& world() { return *_world; }
    const std::shared_ptr<TableMediator>& mediator() const { return _table; }
    NullGameMainView& ballLayer() { return _ballLayer; }
    NullAimsView& aims() { return _aims; }
    NullGameTopContanter& top() { return _top; }

  private:
    platform::mvc::Facade& _facade;
    std::shared_ptr<TableWorld> _world;
    NullGameMainView _ballLayer;
    NullAimsView _aims;
    NullGameTopContanter _top;
    std::shared_ptr<TableMediator> _table;
};

}  // namespace billiard
