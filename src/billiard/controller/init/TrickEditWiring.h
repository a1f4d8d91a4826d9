#pragma once

#include "billiard/controller/trick/DupliInGameTrickCommand.h"
#include "billiard/controller/trick/StartEditTrickCommand.h"
#include "billiard/model/TrickEditProxy.h"
#include "platform/mvc/Command.h"

namespace billiard {

struct StartupContext;

// What the running game gives the trick editor's model: the sync queue, the record strings, the
// layout call and the clock.
class TrickEditWiring {
  public:
    static TrickEditProxy::Env env(StartupContext& ctx);
    // The editor's two start commands with the running game's services.
    static platform::mvc::CommandFactory startEditTrick();
    static platform::mvc::CommandFactory dupliInGameTrick();
};

}  // namespace billiard
