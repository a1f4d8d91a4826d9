#pragma once

#include "billiard/view/ISceneMediator.h"

namespace billiard {

// The "GAMEMAIN_NORMAL" scene until the game scene is built: a game scene with an empty view, so
// the table's background layer is all the screen shows.
class StandInGameMainMediator : public ISceneMediator {
  public:
    static constexpr const char* NAME = "NormalGameMainMediator";
    StandInGameMainMediator() : ISceneMediator(NAME), _view(std::make_shared<platform::Sprite>()) {
        _view->setName("standInGameMain");
    }
    void ready() override {}
    void clear() override {}
    platform::DisplayContainerPtr view() const override { return _view; }
    bool isGameScene() const override { return true; }

  private:
    platform::DisplayContainerPtr _view;
};

}  // namespace billiard
