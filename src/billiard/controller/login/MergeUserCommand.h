#pragma once

#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

// "START_MERGE_USER": moves the device's guest progress into the social account now logged in.
// It shows the waiting message, calls the lobby's merge, and on a user in the answer takes that
// as the player and stores that the merge is done; then it shows the outcome with the merge
// limit. A null answer or a fault changes nothing.
class MergeUserCommand : public platform::mvc::SimpleCommand {
  public:
    // The yes/no offer of the merge for an account type ("Yes" sends "START_MERGE_USER"); the
    // command is registered here on first use.
    static void offer(const std::string& accountTypeName);
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
