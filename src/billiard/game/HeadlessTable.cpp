/*
 * Wires one table mediator to null views that share its table and the loop's timers, and takes the
 * links down again at the end.
 */
#include "billiard/game/HeadlessTable.h"

#include "billiard/GameTable.h"

namespace billiard {

HeadlessTable::HeadlessTable(platform::MainLoop& loop, platform::mvc::Facade& facade, IGameSounds* sounds)
    : _facade(facade),
      _world(gameTableOf(facade)),
      _ballLayer(loop.timers()),
      _top(loop.timers(), [&facade](const std::string& name,
                                    std::any body) { facade.sendNotification(name, std::move(body)); }),
      _table(std::make_shared<TableMediator>(_world, loop, _ballLayer, _aims, sounds)) {
    _aims.setWorld(_world.get());
    _top.setWorld(_world.get());
    _table->setGameTop(&_top);
    _facade.registerMediator(_table);
}

HeadlessTable::~HeadlessTable() {
    // Removes the mediator only while it is still this one; another registered under the same name
    // stays.
    if (_facade.retrieveMediator(TableMediator::NAME) == _table) _facade.removeMediator(TableMediator::NAME);
    _table->setGameTop(nullptr);
}

}  // namespace billiard
