#pragma once

#include "billiard/controller/trick/TrickCommand.h"

namespace billiard {

// "TRICK_START_EDIT_TEST": the editor's test of the edited trick on its layout; a trick with stored
// shots replays them (an in-game trick at once, another after asking).
class StartTrickshotTestCommand : public TrickCommand {
  public:
    using TrickCommand::TrickCommand;
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
