#pragma once

#include <string>

#include "billiard/controller/init/StartupContext.h"
#include "platform/mvc/Command.h"

namespace billiard {

// The loading of start-up, one step after the other: the main configuration, the language texts
// and the mobile configuration (each the stored copy first, else the packaged file, which is then
// stored; 3, 6 and 9 %), the initial asset libraries (6 to 66 %), the GPU stage with its atlases
// and layouts (36 to 71 %), then the sections to their owners, the sounds, the store defaults and
// "APP_READY". A step that fails stops start-up there: the error is logged, the trace says which
// step, and the loading screen shows the load-failure text (in English while no texts are in).
class InitAssetsCommand : public platform::mvc::SimpleCommand {
  public:
    // The English text shown when loading fails before the language texts are in.
    static constexpr const char* BUILT_IN_FAIL_TEXT =
        "The game could not load. Please restart it and try again.";
    // How long the GPU stage may take before start-up gives up on it.
    static constexpr int64_t GPU_STAGE_TIME_OUT_MS = 30000;
    explicit InitAssetsCommand(StartupContextPtr ctx) : _ctx(std::move(ctx)) {}
    void execute(const platform::mvc::Notification& note) override;
    // Stops start-up at a step: error line, trace, the failure text on the loading screen.
    static void failAt(StartupContext& ctx, const std::string& step, const std::string& detail);

  private:
    StartupContextPtr _ctx;
};

}  // namespace billiard
