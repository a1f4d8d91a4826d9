#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "SYNC_DATAS_SUCCESS": acts on the records the server returned (new in-game tricks, finished
// tricks, tasks, new review ids).
class CheckSyncReturnDatasCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
