#pragma once

namespace billiard {

class SocketProxy;

// Hands the match connection what it shows or asks of the screens and commands above the model:
// the game-over wait, the opponent-left dialog, the re-sync start-game dialog, the re-entry
// reason, and the computer opponent's delayed shots and aim tools of an online room.
class SocketWiring {
  public:
    static void connect(SocketProxy& socket);
};

}  // namespace billiard
