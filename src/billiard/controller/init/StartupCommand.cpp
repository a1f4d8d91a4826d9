#include "billiard/controller/init/StartupCommand.h"

#include "billiard/controller/init/InitCommandCommand.h"
#include "billiard/controller/init/InitModelCommand.h"
#include "billiard/controller/init/SetLanguageCommand.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

namespace {

template <class T>
platform::mvc::CommandFactory withContext(const StartupContextPtr& ctx) {
    return [ctx] { return std::unique_ptr<platform::mvc::Command>(std::make_unique<T>(ctx)); };
}

// Stands where a class the build lacks should run: start-up stops, with the reason.
class MissingClassCommand : public platform::mvc::SimpleCommand {
  public:
    MissingClassCommand(StartupContextPtr ctx, std::string name)
        : _ctx(std::move(ctx)), _name(std::move(name)) {}
    void execute(const platform::mvc::Notification&) override {
        DebugMediator::error("StartupCommand: no class " + _name + " in this build");
        // The trace keeps the first failure, so an earlier one is not overwritten here.
        _ctx->trace.fail("class " + _name);
    }

  private:
    StartupContextPtr _ctx;
    std::string _name;
};

}  // namespace

platform::mvc::CommandFactory StartupCommand::factory(StartupContextPtr ctx) {
    return withContext<StartupCommand>(ctx);
}

platform::mvc::CommandFactory StartupCommand::byName(const char* qualifiedName) {
    if (auto f = _ctx->classes.command(qualifiedName)) return f;
    return [ctx = _ctx, name = std::string(qualifiedName)] {
        return std::unique_ptr<platform::mvc::Command>(std::make_unique<MissingClassCommand>(ctx, name));
    };
}

void StartupCommand::initializeMacroCommand() {
    addSubCommand(withContext<SetLanguageCommand>(_ctx));
    addSubCommand(byName(INIT_LOAD_VIEW_CLASS));
    addSubCommand(withContext<InitModelCommand>(_ctx));
    addSubCommand(withContext<InitCommandCommand>(_ctx));
    addSubCommand(byName(INIT_ASSETS_CLASS));
}

}  // namespace billiard
