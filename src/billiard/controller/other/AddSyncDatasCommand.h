#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "ADD_SYNC_DATAS" with a list of sync records (std::vector<SyncDatasVoPtr>); any other body is
// ignored.
class AddSyncDatasCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
