#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/mvc/Notification.h"
#include "platform/mvc/Notifier.h"

namespace platform::mvc {

// A stateless handler; the facade makes a new object for every notification it handles.
class Command : public Notifier {
  public:
    virtual void execute(const Notification& note) = 0;
};

using CommandFactory = std::function<std::unique_ptr<Command>()>;

template <class T>
CommandFactory commandFactory() {
    return [] { return std::unique_ptr<Command>(std::make_unique<T>()); };
}

class SimpleCommand : public Command {
  public:
    void execute(const Notification& note) override { (void)note; }
};

// Runs its sub-commands in the order they were added, each a new object, all with the same
// notification. Subclasses add them in initializeMacroCommand.
class MacroCommand : public Command {
  public:
    void execute(const Notification& note) final;

  protected:
    virtual void initializeMacroCommand() = 0;
    template <class T>
    void addSubCommand() {
        _subCommands.push_back(commandFactory<T>());
    }
    void addSubCommand(CommandFactory factory) { _subCommands.push_back(std::move(factory)); }

  private:
    std::vector<CommandFactory> _subCommands;
    bool _initialized = false;
};

}  // namespace platform::mvc
