#include "billiard/controller/game/over/GameOverServices.h"

#include <stdexcept>

#include "billiard/configs/SC.h"
#include "common/math/Math2.h"

namespace billiard {

namespace {
GameOverServices* installed = nullptr;
}

GameOverServices& GameOverServices::current() {
    static GameOverServices standIn;
    return installed ? *installed : standIn;
}

void GameOverServices::install(GameOverServices* services) { installed = services; }

void GameOverServices::setSelfCoins(int value) {
    if (failApplying) throw std::runtime_error("player record refused the coins");
    coins = value;
    calls.push_back("setSelfCoins " + std::to_string(value));
}

void GameOverServices::setDiamonds(int value) {
    diamonds = value;
    calls.push_back("setDiamonds " + std::to_string(value));
}

void GameOverServices::setAimTools(const std::vector<int>& tools) {
    aimTools = tools;
    calls.push_back("setAimTools");
}

void GameOverServices::addExp(int value) {
    exp += value;
    calls.push_back("addExp " + std::to_string(value));
}

void GameOverServices::addSyncDatas(const std::vector<SyncDatasVoPtr>& list) {
    for (const auto& r : list) {
        if (!r) continue;
        if (r->dataType == SC::SYNC_TYPE_POST_UNLIMITED_GAME_RECORD ||
            r->dataType == SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_MULTIP_GAME)
            coins += r->getCoins;
        queued.push_back(r);
    }
    calls.push_back("addSyncDatas " + std::to_string(list.size()));
}

void GameOverServices::requestUserRecord() { calls.push_back("requestUserRecord"); }

TaskInfoVoPtr GameOverServices::processNormalTask(TaskEvent event, int value) {
    calls.push_back("processNormalTask " + std::to_string(static_cast<int>(event)) + " " + std::to_string(value));
    return normalTask;
}

TaskInfoVoPtr GameOverServices::processDailyTask(TaskEvent event, int value) {
    calls.push_back("processDailyTask " + std::to_string(static_cast<int>(event)) + " " + std::to_string(value));
    return dailyTask;
}

TaskInfoVoPtr GameOverServices::getCurrTaskByType(int type) const { return type == 1 ? currNormalTask : currDailyTask; }

void GameOverServices::payAndStartNextTask(int type, bool pay) {
    calls.push_back("payAndStartNextTask " + std::to_string(type) + (pay ? " pay" : " nopay"));
}

void GameOverServices::updateCurrCompleteVal(int type, int value) {
    auto t = getCurrTaskByType(type);
    if (t) t->completeVal = value;
    calls.push_back("updateCurrCompleteVal " + std::to_string(type) + " " + std::to_string(value));
}

std::optional<int> GameOverServices::getBetByRoomType(const std::string& roomType) const {
    auto it = bets.find(roomType);
    if (it == bets.end()) return std::nullopt;
    return it->second;
}

bool GameOverServices::isRateAtGameOverAndWin() {
    ++wins;
    return rateAfterWins > 0 && wins == rateAfterWins;
}

void GameOverServices::showGameOverDialog(const DialogGameOverVo& vo) {
    dialogs.push_back(vo);
    calls.push_back("showGameOverDialog");
}

void GameOverServices::showRateDialog() { calls.push_back("showRateDialog"); }

std::int64_t GameOverServices::wallMs() const { return fixedWallMs ? *fixedWallMs : billiard::wallClockMs(); }

double GameOverServices::randomUnit() const { return common::Math2::randomSource().next(); }

}  // namespace billiard
