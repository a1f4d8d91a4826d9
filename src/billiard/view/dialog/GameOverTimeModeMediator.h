#pragma once

#include <memory>

#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/fui/dialog/UdTimeModeGameOver.h"

namespace billiard {

// The time mode's result dialog: the finished game's figures, the device's bests with the
// new-best mark, and play again (with its coin and heart checks), share, quit, the final table,
// ranks and tasks.
class GameOverTimeModeMediator : public GameOverDialogMediator {
  public:
    static constexpr const char* NAME = "GameOverTimeModeMediator";
    static constexpr const char* VIEW_CLASS = "DialogTimeModeGameOver";
    static constexpr int SHARE_FEED = 1;
    static constexpr int REPLAY_SYNC_TYPE = 101;

    static std::shared_ptr<GameOverTimeModeMediator> mediator();
    static std::shared_ptr<GameOverTimeModeMediator> create(MatchDialogServicesPtr services);

    void setData(const DialogGameOverVo& vo) override;
    void prepareShow() override;
    void onShareBtClick() override;
    void onRePlayBtClick() override;

    UdTimeModeGameOver* timeModeView() const { return _tmView.get(); }
    bool showNewHigh() const { return _showNewHigh; }

  protected:
    GameOverTimeModeMediator(std::shared_ptr<UdTimeModeGameOver> view, MatchDialogServicesPtr services);
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    std::shared_ptr<UdTimeModeGameOver> _tmView;
    bool _showNewHigh = false;
};

}  // namespace billiard
