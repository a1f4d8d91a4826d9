/*
 * Supplies the player data, tasks, bets and dialogs that the game-over command works with. Balance
 * and experience calls go to the registered PlayerProxy and fall back to this object's own fields
 * when there is none. Tasks, bets and dialogs are served from those fields alone. Calls that
 * change or request something also append a line to calls, which keeps their order readable
 * afterwards.
 */
#include "billiard/controller/game/over/GameOverServices.h"

#include <stdexcept>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/player/PlayerProxy.h"
#include "common/math/Math2.h"

namespace billiard {

namespace {
// Not owned: whoever installs the services must keep them alive until others, or null, are
// installed.
GameOverServices* installed = nullptr;
}

GameOverServices& GameOverServices::current() {
    static GameOverServices standIn;
    return installed ? *installed : standIn;
}

void GameOverServices::install(GameOverServices* services) { installed = services; }

int GameOverServices::selfCoins() const {
    if (auto* player = PlayerProxy::proxy()) return player->getCoins();
    return coins;
}

void GameOverServices::setSelfCoins(int value) {
    // Thrown before anything is changed or logged; the online game-over path catches it and asks
    // for the user record.
    if (failApplying) throw std::runtime_error("player record refused the coins");
    if (auto* player = PlayerProxy::proxy())
        player->setSelfCoins(value);
    else
        coins = value;
    calls.push_back("setSelfCoins " + std::to_string(value));
}

void GameOverServices::setDiamonds(int value) {
    if (auto* player = PlayerProxy::proxy())
        player->setDiamonds(value);
    else
        diamonds = value;
    calls.push_back("setDiamonds " + std::to_string(value));
}

void GameOverServices::setAimTools(const std::vector<int>& tools) {
    if (auto* player = PlayerProxy::proxy())
        player->setAimTools(std::vector<std::int32_t>(tools.begin(), tools.end()));
    else
        aimTools = tools;
    calls.push_back("setAimTools");
}

void GameOverServices::addExp(int value) {
    if (auto* player = PlayerProxy::proxy())
        player->addExp(value);
    else
        exp += value;
    calls.push_back("addExp " + std::to_string(value));
}

void GameOverServices::addSyncDatas(const std::vector<SyncDatasVoPtr>& list) {
    // Null entries are left out of the queue, but the logged count is that of the list passed in:
    // three entries with one null queue two and log 3.
    std::vector<SyncDatasVoPtr> records;
    for (const auto& r : list)
        if (r) records.push_back(r);
    if (auto* player = PlayerProxy::proxy()) {
        // The player data applies the local effects (coins, task awards) and posts the records.
        player->addSyncDatas(records);
    } else {
        // Without player data only these two record types move the coins. getCoins is signed, so a
        // lost game lowers them.
        for (const auto& r : records)
            if (r->dataType == SC::SYNC_TYPE_POST_UNLIMITED_GAME_RECORD ||
                r->dataType == SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_MULTIP_GAME)
                coins += r->getCoins;
    }
    queued.insert(queued.end(), records.begin(), records.end());
    calls.push_back("addSyncDatas " + std::to_string(list.size()));
}

void GameOverServices::requestUserRecord() {
    // The request is sent only when player data is registered, but it is logged either way.
    if (PlayerProxy::proxy()) VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::GET_SELF);
    calls.push_back("requestUserRecord");
}

std::string GameOverServices::selfUsername() const {
    if (auto* player = PlayerProxy::proxy()) return player->getUsername();
    return username;
}

// Returns the preset task whatever the event and value are; those only go into the log.
TaskInfoVoPtr GameOverServices::processNormalTask(TaskEvent event, int value) {
    calls.push_back("processNormalTask " + std::to_string(static_cast<int>(event)) + " " + std::to_string(value));
    return normalTask;
}

TaskInfoVoPtr GameOverServices::processDailyTask(TaskEvent event, int value) {
    calls.push_back("processDailyTask " + std::to_string(static_cast<int>(event)) + " " + std::to_string(value));
    return dailyTask;
}

// Every type other than 1 gets the daily task.
TaskInfoVoPtr GameOverServices::getCurrTaskByType(int type) const { return type == 1 ? currNormalTask : currDailyTask; }

void GameOverServices::payAndStartNextTask(int type, bool pay) {
    calls.push_back("payAndStartNextTask " + std::to_string(type) + (pay ? " pay" : " nopay"));
}

void GameOverServices::updateCurrCompleteVal(int type, int value) {
    auto t = getCurrTaskByType(type);
    // Writes through the shared pointer, so all holders of the current task see the new progress.
    if (t) t->completeVal = value;
    calls.push_back("updateCurrCompleteVal " + std::to_string(type) + " " + std::to_string(value));
}

std::optional<int> GameOverServices::getBetByRoomType(const std::string& roomType) const {
    auto it = bets.find(roomType);
    // An unknown room gives no value instead of a bet of 0; the game-over command then skips its
    // stake correction.
    if (it == bets.end()) return std::nullopt;
    return it->second;
}

// Each call counts as one win. With rateAfterWins at 3 only the third call returns true, and 0 or
// less turns the prompt off.
bool GameOverServices::isRateAtGameOverAndWin() {
    ++wins;
    return rateAfterWins > 0 && wins == rateAfterWins;
}

void GameOverServices::showGameOverDialog(const DialogGameOverVo& vo) {
    dialogs.push_back(vo);
    calls.push_back("showGameOverDialog");
}

void GameOverServices::showRateDialog() { calls.push_back("showRateDialog"); }

// A fixed time, when set, replaces the real clock and makes the time stamps repeatable.
std::int64_t GameOverServices::wallMs() const { return fixedWallMs ? *fixedWallMs : billiard::wallClockMs(); }

double GameOverServices::randomUnit() const { return common::Math2::randomSource().next(); }

}  // namespace billiard
