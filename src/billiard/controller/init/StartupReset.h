#pragma once

namespace billiard {

// Puts back what a start-up installed in the game's shared state (the facade's registrations
// and kept dialogs, the remote-call client, the installed services and hooks, timers, tweens and
// device globals), so a new start-up can run in the same process. The texts and settings go with
// the ConfigTables and GlobeConfig of the run.
class StartupReset {
  public:
    static void all();
};

}  // namespace billiard
