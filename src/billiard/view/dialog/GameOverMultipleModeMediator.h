#pragma once

#include <memory>

#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/fui/dialog/UdMultipleGameOver.h"

namespace billiard {

// The result dialog of a multiple-mode game: the 8-ball result with the bet and the three parts
// of the final multiplier with their total; a win shares a feed of its own.
class GameOverMultipleModeMediator : public GameOverDialogMediator {
  public:
    static constexpr const char* NAME = "GameOverMultipleModeMediator";
    static constexpr const char* VIEW_CLASS = "DialogGameOverMultiple";
    static constexpr int WIN_FEED = 3;

    static std::shared_ptr<GameOverMultipleModeMediator> mediator();
    static std::shared_ptr<GameOverMultipleModeMediator> create(MatchDialogServicesPtr services);

    void prepareShow() override;
    UdMultipleGameOver* multipleView() const { return _mView.get(); }

  protected:
    GameOverMultipleModeMediator(std::shared_ptr<UdMultipleGameOver> view, MatchDialogServicesPtr services);
    void viewInited() override;

  private:
    std::shared_ptr<UdMultipleGameOver> _mView;
};

}  // namespace billiard
