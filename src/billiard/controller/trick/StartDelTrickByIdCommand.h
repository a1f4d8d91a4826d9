#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "TRICK_START_DEL_MY_BY_ID" with a trick id (int): asks whether to delete the trick; Yes queues
// the delete record 511 through "ADD_SYNC_DATAS", whose queue then marks the id deleted in the
// trick caches, returns to the lobby and opens the my-tricks dialog. An id of 0 or less (a trick
// the server never stored) does nothing.
class StartDelTrickByIdCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int32_t SYNC_TYPE_TRICK_DEL = 511;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
