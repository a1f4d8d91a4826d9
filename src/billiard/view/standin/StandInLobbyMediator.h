#pragma once

#include <string>

#include "billiard/view/ISceneMediator.h"

namespace billiard {

// The "LOBBY" scene until the lobby is built: an empty view that, once entered, starts a local
// game against the computer in its room (no entry checks), so a start-up always ends on a table.
class StandInLobbyMediator : public ISceneMediator {
  public:
    static constexpr const char* NAME = "LobbyMediator";
    static constexpr const char* ROOM_TYPE = "100101";
    StandInLobbyMediator();
    void ready() override;
    void clear() override;
    platform::DisplayContainerPtr view() const override { return _view; }
    bool isGameScene() const override { return false; }
    // Starts the local game of ROOM_TYPE.
    static void startLocalGame();

  private:
    platform::DisplayContainerPtr _view;
    std::string _pending;
};

}  // namespace billiard
