#pragma once

#include "billiard/controller/game/over/GameOverServices.h"

namespace billiard {

// The game-over services answered by the registered models: the player data and its sync
// queue, the room catalogue, the rating counter of the configuration model and the dialog
// openers, and the task chains of TaskProxy.
class ShellGameOverServices : public GameOverServices {
  public:
    void addSyncDatas(const std::vector<SyncDatasVoPtr>& list) override;
    TaskInfoVoPtr processNormalTask(TaskEvent event, int value) override;
    TaskInfoVoPtr processDailyTask(TaskEvent event, int value) override;
    TaskInfoVoPtr getCurrTaskByType(int type) const override;
    void payAndStartNextTask(int type, bool pay) override;
    void updateCurrCompleteVal(int type, int value) override;
    std::optional<int> getBetByRoomType(const std::string& roomType) const override;
    bool isRateAtGameOverAndWin() override;
    void showGameOverDialog(const DialogGameOverVo& vo) override;
    void showRateDialog() override;
};

}  // namespace billiard
