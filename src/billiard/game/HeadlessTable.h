#pragma once

#include <memory>

#include "billiard/game/NullAimsView.h"
#include "billiard/game/NullGameMainView.h"
#include "billiard/game/NullGameTopContanter.h"
#include "billiard/game/TableMediator.h"
#include "platform/mvc/Facade.h"

namespace billiard {

// The table without a screen: the one table mediator over null views that keep the views'
// timing, its input layer attached, registered with the facade for as long as this lives.
class HeadlessTable {
  public:
    HeadlessTable(platform::MainLoop& loop, platform::mvc::Facade& facade, IGameSounds* sounds = nullptr);
    ~HeadlessTable();
    HeadlessTable(const HeadlessTable&) = delete;
    HeadlessTable& operator=(const HeadlessTable&) = delete;

    TableMediator& table() { return *_table; }
    const std::shared_ptr<TableMediator>& mediator() const { return _table; }
    NullGameMainView& ballLayer() { return _ballLayer; }
    NullAimsView& aims() { return _aims; }
    NullGameTopContanter& top() { return _top; }

  private:
    platform::mvc::Facade& _facade;
    NullGameMainView _ballLayer;
    NullAimsView _aims;
    NullGameTopContanter _top;
    std::shared_ptr<TableMediator> _table;
};

}  // namespace billiard
