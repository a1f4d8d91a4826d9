#pragma once

#include "billiard/model/RoomsConfigProxy.h"

namespace billiard {

class ConfigProxy;

// Routes each configuration section to the registered model that owns it (rooms, tasks, cues,
// timings, the computer's levels, ...), so the configuration model's hand-over reaches them.
class ConfigWiring {
  public:
    // The computer's level tables read here stay installed for the match flow while the
    // configuration model lives.
    static void connect(ConfigProxy& config);
    // What the room catalogue asks of the game: the local room records, the upgrade dialog (its
    // OK button opens this edition's store page).
    static RoomsEnv roomsEnv();
};

}  // namespace billiard
