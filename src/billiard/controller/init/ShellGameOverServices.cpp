/*
 * Answers the game-over flow from the registered proxies and the dialog helpers. Each proxy is
 * looked up anew on every call, so this class adds no state of its own. Where a proxy is absent,
 * the base class answers, or, for tasks, the result is null or the call does nothing.
 */
#include "billiard/controller/init/ShellGameOverServices.h"

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

void ShellGameOverServices::addSyncDatas(const std::vector<SyncDatasVoPtr>& list) {
    auto* player = PlayerProxy::proxy();
    if (!player) return GameOverServices::addSyncDatas(list);
    // Null entries are left out and the order is kept; a list of nulls still reaches the player,
    // as an empty one.
    std::vector<SyncDatasVoPtr> records;
    for (const auto& r : list)
        if (r) records.push_back(r);
    // The player data applies the local effects (coins, task awards) and posts the records.
    player->addSyncDatas(records);
}

namespace {
// The meaning of value depends on the event: VsFriend ignores it, Local8Ball takes any non-zero
// number as true, and TimeMode passes it on as a number. Type 1 stands for the normal task chain
// and 2 for the daily one.
TaskInfoVoPtr processTask(int type, GameOverServices::TaskEvent event, int value) {
    auto* tasks = TaskProxy::proxy();
    if (!tasks) return nullptr;
    using E = GameOverServices::TaskEvent;
    switch (event) {
        case E::VsFriend:
            return tasks->vsFriend(type);
        case E::Local8Ball:
            return tasks->local8Ball(type, value != 0);
        case E::TimeMode:
            return tasks->timeMode(type, value);
    }
    return nullptr;
}
}  // namespace

TaskInfoVoPtr ShellGameOverServices::processNormalTask(TaskEvent event, int value) {
    return processTask(1, event, value);
}

TaskInfoVoPtr ShellGameOverServices::processDailyTask(TaskEvent event, int value) {
    return processTask(2, event, value);
}

TaskInfoVoPtr ShellGameOverServices::getCurrTaskByType(int type) const {
    auto* tasks = TaskProxy::proxy();
    if (!tasks) return nullptr;
    // Every type other than 1 is answered with the daily task.
    return type == 1 ? tasks->currNormalTask() : tasks->currDailyTask();
}

void ShellGameOverServices::payAndStartNextTask(int type, bool pay) {
    if (auto* tasks = TaskProxy::proxy()) tasks->payAndStartNext(type, pay);
}

void ShellGameOverServices::updateCurrCompleteVal(int type, int value) {
    if (auto* tasks = TaskProxy::proxy()) tasks->updateCompleteVal(type, value);
}

std::optional<int> ShellGameOverServices::getBetByRoomType(const std::string& roomType) const {
    auto* rooms = RoomsConfigProxy::proxy();
    if (!rooms) return GameOverServices::getBetByRoomType(roomType);
    const int32_t bet = rooms->getBetByRoomType(roomType);
    // A negative bet from the catalogue means no answer and becomes an empty optional, while 0 is
    // passed on as a real bet.
    if (bet < 0) return std::nullopt;
    return bet;
}

bool ShellGameOverServices::isRateAtGameOverAndWin() {
    auto* config = ConfigProxy::proxy();
    return config ? config->isRateAtGameOverAndWin() : GameOverServices::isRateAtGameOverAndWin();
}

void ShellGameOverServices::showGameOverDialog(const DialogGameOverVo& vo) {
    // The two mode flags travel twice, inside vo and as separate arguments.
    DialogUtils::showGameOverDialog(vo, vo.isTimeMode, vo.isMultiple);
}

void ShellGameOverServices::showRateDialog() {
    DialogUtils::showRateDialog();
}

}  // namespace billiard
