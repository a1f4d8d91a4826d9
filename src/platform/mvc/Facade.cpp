/*
 * Routes notifications by name through one observer list, in which mediators and commands sit side
 * by side in registration order. An observer holding a mediator leads to that mediator's handler;
 * one without leads to the factory stored for the name in _commands. Registering a mediator or
 * command writes its own map and _observers, and removal undoes both after clearing the observer's
 * alive flag. The onRegister and onRemove callbacks run once the maps are up to date, so they may
 * look up, add or remove entries themselves.
 */
#include "platform/mvc/Facade.h"

#include <algorithm>

namespace platform::mvc {

void Notifier::sendNotification(const std::string& name, std::any body) {
    if (_facade) _facade->sendNotification(name, std::move(body));
}

// Sub-commands run in list order, and one finishes before the next is made. The flag goes up
// before initializeMacroCommand(), so the list is filled once per object even if execute() is
// entered again from there.
void MacroCommand::execute(const Notification& note) {
    if (!_initialized) {
        _initialized = true;
        initializeMacroCommand();
    }
    for (const CommandFactory& make : _subCommands) {
        std::unique_ptr<Command> cmd = make();
        if (!cmd) continue;
        // Sub-commands do not pass through Facade::runCommand, so the facade is handed on here;
        // without it their own sends would go nowhere.
        cmd->_facade = _facade;
        cmd->execute(note);
    }
}

Facade::~Facade() = default;

// The facade pointer and the map entry are both set before onRegister(), so a proxy can send or
// find itself there. A proxy replaced under the same name gets no onRemove() call.
void Facade::registerProxy(std::shared_ptr<Proxy> proxy) {
    if (!proxy) return;
    proxy->_facade = this;
    std::string name = proxy->getProxyName();
    _proxies[name] = proxy;
    proxy->onRegister();
}

std::shared_ptr<Proxy> Facade::retrieveProxy(const std::string& name) const {
    auto it = _proxies.find(name);
    return it == _proxies.end() ? nullptr : it->second;
}

std::shared_ptr<Proxy> Facade::removeProxy(const std::string& name) {
    auto it = _proxies.find(name);
    if (it == _proxies.end()) return nullptr;
    // This reference keeps the proxy alive once the map has let go of it, for onRemove() and for
    // the caller.
    std::shared_ptr<Proxy> proxy = it->second;
    _proxies.erase(it);
    proxy->onRemove();
    return proxy;
}

bool Facade::hasProxy(const std::string& name) const {
    return _proxies.count(name) != 0;
}

void Facade::registerMediator(std::shared_ptr<Mediator> mediator) {
    if (!mediator) return;
    const std::string name = mediator->getMediatorName();
    // Checked before anything is written, so a refused mediator keeps its old facade pointer and
    // gets no onRegister().
    if (_mediators.count(name)) return;
    mediator->_facade = this;
    MediatorEntry entry;
    entry.mediator = mediator;
    // A name listed twice is still heard once.
    for (std::string& interest : mediator->listNotificationInterests()) {
        if (std::find(entry.interests.begin(), entry.interests.end(), interest) != entry.interests.end())
            continue;
        auto obs = std::make_shared<Observer>();
        obs->mediator = mediator;
        addObserver(interest, obs);
        // interests[i] and observers[i] must stay paired, because removeMediator() walks them by
        // one index. Listing A, B, A gives two pairs, A and B. The name is moved away only after
        // addObserver() has used it.
        entry.interests.push_back(std::move(interest));
        entry.observers.push_back(std::move(obs));
    }
    _mediators.emplace(name, std::move(entry));
    mediator->onRegister();
}

std::shared_ptr<Mediator> Facade::retrieveMediator(const std::string& name) const {
    auto it = _mediators.find(name);
    return it == _mediators.end() ? nullptr : it->second.mediator;
}

std::shared_ptr<Mediator> Facade::removeMediator(const std::string& name) {
    auto it = _mediators.find(name);
    if (it == _mediators.end()) return nullptr;
    // The entry is taken out of the map first, so the loop and onRemove() work on a local copy
    // that no later change to _mediators can disturb.
    MediatorEntry entry = std::move(it->second);
    _mediators.erase(it);
    for (size_t i = 0; i < entry.observers.size(); ++i) {
        // A delivery in progress holds its own copy of the list, so erasing from _observers would
        // not reach it; the flag does.
        entry.observers[i]->alive = false;
        removeObserver(entry.interests[i], entry.observers[i].get());
    }
    entry.mediator->onRemove();
    return entry.mediator;
}

bool Facade::hasMediator(const std::string& name) const {
    return _mediators.count(name) != 0;
}

// An empty factory is ignored and leaves an existing command in place. Since runCommand() looks
// the factory up at its turn, a swap made earlier in the same delivery already takes effect.
void Facade::registerCommand(const std::string& name, CommandFactory factory) {
    if (!factory) return;
    auto it = _commands.find(name);
    if (it != _commands.end()) {
        it->second.factory = std::move(factory);
        return;
    }
    CommandEntry entry;
    entry.factory = std::move(factory);
    // Its mediator stays null, which is how notifyObservers() tells a command from a mediator.
    entry.observer = std::make_shared<Observer>();
    addObserver(name, entry.observer);
    _commands.emplace(name, std::move(entry));
}

void Facade::removeCommand(const std::string& name) {
    auto it = _commands.find(name);
    if (it == _commands.end()) return;
    it->second.observer->alive = false;
    removeObserver(name, it->second.observer.get());
    _commands.erase(it);
}

bool Facade::hasCommand(const std::string& name) const {
    return _commands.count(name) != 0;
}

void Facade::sendNotification(const std::string& name, std::any body) {
    notifyObservers(Notification(name, std::move(body)));
}

void Facade::notifyObservers(const Notification& note) {
    auto it = _observers.find(note.name());
    if (it == _observers.end()) return;
    // Work on a copy: handlers may register or remove observers of this very name.
    const std::vector<std::shared_ptr<Observer>> snapshot = it->second;
    for (const std::shared_ptr<Observer>& obs : snapshot) {
        // Read at each turn, not when the copy is made: if the first of three observers removes
        // the third, the second still runs and the third is skipped.
        if (!obs->alive) continue;
        if (obs->mediator) {
            std::shared_ptr<Mediator> keep = obs->mediator;  // survives removal inside its handler
            keep->handleNotification(note);
        } else {
            runCommand(note);
        }
    }
}

void Facade::runCommand(const Notification& note) {
    auto it = _commands.find(note.name());
    if (it == _commands.end()) return;
    CommandFactory make = it->second.factory;  // the map may change while the command runs
    // The command lives for this one call, so nothing stored in its members lasts until the next
    // send.
    std::unique_ptr<Command> cmd = make();
    if (!cmd) return;
    cmd->_facade = this;
    cmd->execute(note);
}

void Facade::clear() {
    // Names are copied out first because each removal erases from the map that would otherwise be
    // under iteration. Mediators go first, so their onRemove() can still reach commands and
    // proxies.
    std::vector<std::string> names;
    for (const auto& [name, entry] : _mediators) names.push_back(name);
    for (const std::string& name : names) removeMediator(name);
    names.clear();
    for (const auto& [name, entry] : _commands) names.push_back(name);
    for (const std::string& name : names) removeCommand(name);
    names.clear();
    for (const auto& [name, proxy] : _proxies) names.push_back(name);
    for (const std::string& name : names) removeProxy(name);
    _observers.clear();
    // Moved out first: a kept object's destructor may reach the facade.
    auto kept = std::move(_kept);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
    _kept.clear();
    kept.clear();
}

// The type is stored beside the untyped pointer so that kept() can refuse a mismatch before its
// static cast.
void Facade::keepObject(const std::string& key, std::type_index type, std::shared_ptr<void> object) {
    auto it = _kept.find(key);
    if (it == _kept.end()) {
        _kept.emplace(key, KeptEntry{type, std::move(object)});
        return;
    }
    auto old = std::move(it->second.object);
    it->second = KeptEntry{type, std::move(object)};
    old.reset();  // after the swap: its destructor may reach the facade
}

void Facade::forget(const std::string& key) {
    auto it = _kept.find(key);
    if (it == _kept.end()) return;
    // The entry leaves the map before the object is released, so a destructor that calls back
    // finds the key already free.
    auto old = std::move(it->second.object);
    _kept.erase(it);
    old.reset();
}

size_t Facade::observerCount(const std::string& name) const {
    auto it = _observers.find(name);
    return it == _observers.end() ? 0 : it->second.size();
}

void Facade::addObserver(const std::string& name, std::shared_ptr<Observer> obs) {
    _observers[name].push_back(std::move(obs));
}

// Matches by address, since several observers can share a name, and keeps the order of the rest.
// An emptied list is dropped from the map.
void Facade::removeObserver(const std::string& name, const Observer* obs) {
    auto it = _observers.find(name);
    if (it == _observers.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [obs](const std::shared_ptr<Observer>& o) { return o.get() == obs; }),
               list.end());
    if (list.empty()) _observers.erase(it);
}

}  // namespace platform::mvc
