#pragma once

#include "platform/mvc/Command.h"

namespace billiard {

// "TRIALPAY_WALL_COLLECT": collects the web offer wall's diamonds from the lobby server. A reward
// is no payment: it ends no purchase wait and sends no payment notice.
class TrialpayCollectCommand : public platform::mvc::SimpleCommand {
  public:
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
