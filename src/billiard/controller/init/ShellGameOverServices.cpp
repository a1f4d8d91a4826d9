#include "billiard/controller/init/ShellGameOverServices.h"

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

void ShellGameOverServices::addSyncDatas(const std::vector<SyncDatasVoPtr>& list) {
    auto* player = PlayerProxy::proxy();
    if (!player) return GameOverServices::addSyncDatas(list);
    std::vector<SyncDatasVoPtr> records;
    for (const auto& r : list)
        if (r) records.push_back(r);
    // The player data applies the local effects (coins, task awards) and posts the records.
    player->addSyncDatas(records);
}

TaskInfoVoPtr ShellGameOverServices::processNormalTask(TaskEvent, int) {
    return nullptr;
}

TaskInfoVoPtr ShellGameOverServices::processDailyTask(TaskEvent, int) {
    return nullptr;
}

TaskInfoVoPtr ShellGameOverServices::getCurrTaskByType(int) const {
    return nullptr;
}

void ShellGameOverServices::payAndStartNextTask(int, bool) {}

void ShellGameOverServices::updateCurrCompleteVal(int, int) {}

std::optional<int> ShellGameOverServices::getBetByRoomType(const std::string& roomType) const {
    auto* rooms = RoomsConfigProxy::proxy();
    if (!rooms) return GameOverServices::getBetByRoomType(roomType);
    const int32_t bet = rooms->getBetByRoomType(roomType);
    if (bet < 0) return std::nullopt;
    return bet;
}

bool ShellGameOverServices::isRateAtGameOverAndWin() {
    auto* config = ConfigProxy::proxy();
    return config ? config->isRateAtGameOverAndWin() : GameOverServices::isRateAtGameOverAndWin();
}

void ShellGameOverServices::showGameOverDialog(const DialogGameOverVo& vo) {
    DialogUtils::showGameOverDialog(vo, vo.isTimeMode, vo.isMultiple);
}

void ShellGameOverServices::showRateDialog() {
    DialogUtils::showRateDialog();
}

}  // namespace billiard
