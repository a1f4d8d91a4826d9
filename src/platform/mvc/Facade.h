#pragma once

#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/mvc/Command.h"
#include "platform/mvc/Mediator.h"
#include "platform/mvc/Notification.h"
#include "platform/mvc/Proxy.h"

namespace platform::mvc {

// Registries of proxies, mediators and commands, and synchronous delivery of notifications.
//
// A send takes the observers of the name in registration order (a command counts from the
// first registration under that name, a mediator from its own) and runs them all before it
// returns: a new command object each time, then handler by handler. A send from inside a
// handler is delivered completely before that handler goes on. Observers registered during a
// delivery hear the next send, not the current one; one removed during a delivery is skipped
// if its turn has not come yet, so a closed dialog never hears a late notification.
// Nothing is caught: an error thrown by a handler goes back to the sender.
class Facade {
  public:
    Facade() = default;
    virtual ~Facade();
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    // Proxies. A second proxy under the same name replaces the first.
    void registerProxy(std::shared_ptr<Proxy> proxy);
    std::shared_ptr<Proxy> retrieveProxy(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> retrieveProxyAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(retrieveProxy(name));
    }
    std::shared_ptr<Proxy> removeProxy(const std::string& name);
    bool hasProxy(const std::string& name) const;

    // Mediators. Registering a name that is already registered does nothing.
    void registerMediator(std::shared_ptr<Mediator> mediator);
    std::shared_ptr<Mediator> retrieveMediator(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> retrieveMediatorAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(retrieveMediator(name));
    }
    std::shared_ptr<Mediator> removeMediator(const std::string& name);
    bool hasMediator(const std::string& name) const;

    // Commands, one class per notification name. Registering again under a name swaps the
    // class and keeps the command's place among the observers.
    void registerCommand(const std::string& name, CommandFactory factory);
    template <class T>
    void registerCommand(const std::string& name) {
        registerCommand(name, commandFactory<T>());
    }
    void removeCommand(const std::string& name);
    bool hasCommand(const std::string& name) const;

    void sendNotification(const std::string& name, std::any body = {});
    void notifyObservers(const Notification& note);

    // Objects that live as long as this facade's registrations, one per key: a dialog made on
    // its first opening and shown again, the openers' wiring. A key kept under another type reads
    // as none.
    template <class T>
    std::shared_ptr<T> kept(const std::string& key) const {
        auto it = _kept.find(key);
        if (it == _kept.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(it->second.object);
    }
    template <class T>
    void keep(const std::string& key, std::shared_ptr<T> object) {
        keepObject(key, std::type_index(typeid(T)), std::move(object));
    }
    // The T kept under key, default-made on first use.
    template <class T>
    T& keptPart(const std::string& key) {
        auto part = kept<T>(key);
        if (!part) {
            part = std::make_shared<T>();
            keep(key, part);
        }
        return *part;
    }
    // Drops what is kept under key; the next opening makes it again.
    void forget(const std::string& key);

    // Drops every registration (mediators and proxies get onRemove) and every kept object, so a
    // new start-up in the same process begins with fresh dialogs.
    void clear();

    size_t observerCount(const std::string& name) const;

  private:
    struct Observer {
        std::shared_ptr<Mediator> mediator;  // null for the command observer of a name
        bool alive = true;
    };
    void addObserver(const std::string& name, std::shared_ptr<Observer> obs);
    void removeObserver(const std::string& name, const Observer* obs);
    void runCommand(const Notification& note);
    void keepObject(const std::string& key, std::type_index type, std::shared_ptr<void> object);

    std::unordered_map<std::string, std::vector<std::shared_ptr<Observer>>> _observers;
    std::unordered_map<std::string, std::shared_ptr<Proxy>> _proxies;
    struct MediatorEntry {
        std::shared_ptr<Mediator> mediator;
        std::vector<std::string> interests;
        std::vector<std::shared_ptr<Observer>> observers;
    };
    std::unordered_map<std::string, MediatorEntry> _mediators;
    struct CommandEntry {
        CommandFactory factory;
        std::shared_ptr<Observer> observer;
    };
    std::unordered_map<std::string, CommandEntry> _commands;
    struct KeptEntry {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::unordered_map<std::string, KeptEntry> _kept;
};

}  // namespace platform::mvc
