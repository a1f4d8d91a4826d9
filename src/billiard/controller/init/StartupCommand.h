#pragma once

#include "billiard/controller/init/StartupContext.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "startup": chooses the language, puts up the loading screen, registers the 26 model proxies
// and the 56 notification commands, then starts the loading. The loading screen's and the
// loading's commands are found by their qualified names; a build without one stops start-up
// there with an error.
class StartupCommand : public platform::mvc::MacroCommand {
  public:
    static constexpr const char* INIT_LOAD_VIEW_CLASS = "zdv.billiard.controller.init.InitLoadViewCommand";
    static constexpr const char* INIT_ASSETS_CLASS = "zdv.billiard.controller.init.InitAssetsCommand";
    explicit StartupCommand(StartupContextPtr ctx) : _ctx(std::move(ctx)) {}
    static platform::mvc::CommandFactory factory(StartupContextPtr ctx);

  protected:
    void initializeMacroCommand() override;

  private:
    platform::mvc::CommandFactory byName(const char* qualifiedName);
    StartupContextPtr _ctx;
};

}  // namespace billiard
